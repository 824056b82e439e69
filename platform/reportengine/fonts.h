#pragma once
// Fonts of the report pages: one place decides how a template's font becomes a QFont, so that
// measuring and painting agree.
#include "reporttemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <array>
#include <vector>

class QPaintDevice;

namespace report {

// The font at `scale` times its point size (painting at another resolution than the device's).
QFont makeFont(const FontSpec &spec, double scale);
// The face Urdu letters print in where a text's own face lacks one of them.
QString urduFace();
// The font a text prints in: its template's, or that font with the Urdu face first when the
// template's face lacks an Arabic-script letter of the text. A face missing a letter is replaced
// for that letter only, and a word whose letters come from two faces prints unjoined.
FontSpec fontForText(const FontSpec &spec, const QString &text);
// The device that text is measured on while laying out, and its resolution.
QPaintDevice *referenceDevice();
double referenceDpi();

// The advances of the ASCII characters of a font on the reference device, and how much kerning
// widens each pair of them (every pair shaped once; most pairs it narrows or leaves alone).
// Made once for the whole program.
struct AsciiWidths {
    std::array<double, 128> advance{};
    std::vector<double> widens;        // [a * 128 + b], 0 when the pair is no wider
};
const AsciiWidths &referenceAscii(const FontSpec &spec);

// Widths of texts in one font on one device (one object per thread: fonts measure lazily). A text
// of ASCII characters is taken as the sum of their advances, measured once a character; only
// other texts are shaped.
class TextWidths {
public:
    // `ascii`: the font's referenceAscii when measuring on the reference device.
    TextWidths(const QFont &font, QPaintDevice *device, const AsciiWidths *ascii = nullptr);
    const QFontMetricsF &metrics() const { return m_fm; }
    // The sum of the advances, or the shaped width of a text beyond ASCII.
    double width(const QString &text) const;
    // Exactly whether the shaped text is at most `width` wide; shaped only when the sum of its
    // advances and of the widening of its pairs (with referenceAscii) does not settle it.
    bool fits(const QString &text, double width) const;

private:
    double sum(const QString &text) const;   // -1 for a character beyond ASCII

    QFontMetricsF m_fm;
    const AsciiWidths *m_shared = nullptr;
    mutable std::array<double, 128> m_ascii;  // without m_shared, measured when first needed
};

} // namespace report
