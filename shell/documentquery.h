#pragma once
// The base query of a document window: every document of the kind ("CI"), of all sessions, with
// `also` (" AND ...", program text) added. The window's counts read the kind's index, not every
// document number.
#include <QString>

QString documentsOfKind(const QString &prefix, const QString &also = {});
