#include "fonts.h"

#include <QImage>

namespace report {

QFont makeFont(const FontSpec &spec, double scale)
{
    QFont f(spec.family);
    f.setPointSizeF(spec.size * scale);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    // Unhinted glyphs keep the same widths at every resolution: preview, printer and PDF agree.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double referenceDpi() { return 720.0; }

QPaintDevice *referenceDevice()
{
    static QImage device = [] {
        QImage img(4, 4, QImage::Format_RGB32);
        const int dpm = qRound(referenceDpi() / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

} // namespace report
