#pragma once
// Fonts of the report pages: one place decides how a template's font becomes a QFont, so that
// measuring and painting agree.
#include "reporttemplate.h"

#include <QFont>

class QPaintDevice;

namespace report {

// The font at `scale` times its point size (painting at another resolution than the device's).
QFont makeFont(const FontSpec &spec, double scale);
// The device that text is measured on while laying out, and its resolution.
QPaintDevice *referenceDevice();
double referenceDpi();

} // namespace report
