/*
 * Exports the library's classes while it is being built, imports them elsewhere.
 */
#pragma once
#include <QtGlobal>

#if defined(MARLODLL_LIBRARY)
#define MARLODLL_EXPORT Q_DECL_EXPORT
#else
#define MARLODLL_EXPORT Q_DECL_IMPORT
#endif
