/*
 * Turns a template's font description into a QFont and answers how wide texts in it are. Measuring
 * goes through one high-resolution in-memory device, for which a table of ASCII advances and pair
 * widenings is built once per font and kept under a mutex. TextWidths adds up those advances where
 * it can and has Qt shape the text where the sum cannot decide.
 */
#include "fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <algorithm>
#include <deque>
#include <mutex>

namespace report {

QString urduFace() { return QStringLiteral("Noto Sans Arabic"); }

QFont makeFont(const FontSpec &spec, double scale)
{
    QFont f(spec.family);
    // Families are tried in order, so spec.family still supplies the characters the first face
    // lacks.
    if (spec.urdu) f.setFamilies({urduFace(), spec.family});
    f.setPointSizeF(spec.size * scale);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    // Unhinted glyphs keep the same widths at every resolution: preview, printer and PDF agree.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

FontSpec fontForText(const FontSpec &spec, const QString &text)
{
    // A font already switched comes back unchanged, so applying this twice is harmless.
    if (spec.urdu) return spec;
    auto arabic = [](QChar c) { return c.unicode() >= 0x0600 && c.script() == QChar::Script_Arabic; };
    if (std::none_of(text.cbegin(), text.cend(), arabic)) return spec;
    static std::mutex mutex;
    static QHash<QString, QRawFont> faces;   // by family and style: sizes hold the same letters
    QRawFont face;
    {
        std::lock_guard lock(mutex);
        const QString key = spec.family + u'|' + QString::number(spec.bold) + QString::number(spec.italic);
        auto hit = faces.find(key);
        if (hit == faces.end()) hit = faces.insert(key, QRawFont::fromFont(makeFont(spec, 1.0), QFontDatabase::Arabic));
        // Copied while the lock is held, because another thread's insert may rehash the table and
        // invalidate the iterator.
        face = hit.value();
    }
    for (const QChar c : text)
        if (arabic(c) && !face.supportsCharacter(c)) {
            FontSpec urdu = spec;
            urdu.urdu = true;
            return urdu;
        }
    return spec;
}

double referenceDpi() { return 720.0; }

QPaintDevice *referenceDevice()
{
    static QImage device = [] {
        QImage img(4, 4, QImage::Format_RGB32);
        // Dots per metre: 720 / 0.0254 rounds to 28346, which makes one point ten device units.
        const int dpm = qRound(referenceDpi() / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

const AsciiWidths &referenceAscii(const FontSpec &spec)
{
    static std::mutex mutex;
    // The returned reference outlives the lock, so entries must never be removed and the container
    // must keep them in place as it grows.
    static std::deque<std::pair<FontSpec, AsciiWidths>> made;   // never moves what it holds
    std::lock_guard lock(mutex);
    for (const auto &[s, w] : made)
        if (s == spec) return w;
    AsciiWidths w;
    const QFontMetricsF fm(makeFont(spec, 1.0), referenceDevice());
    for (char16_t c = 0; c < 128; ++c) w.advance[c] = fm.horizontalAdvance(QChar(c));
    w.widens.assign(128 * 128, 0.0);
    QString pair(2, QChar());
    for (char16_t a = 32; a < 127; ++a)
        for (char16_t b = 32; b < 127; ++b) {
            pair[0] = QChar(a);
            pair[1] = QChar(b);
            // Narrowing is stored as 0, so a sum over pairs can only err on the wide side. The
            // pair A (65), V (86) sits at 65 * 128 + 86 = 8406.
            w.widens[a * 128 + b] = qMax(0.0, fm.horizontalAdvance(pair) - w.advance[a] - w.advance[b]);
        }
    return made.emplace_back(spec, w).second;
}

TextWidths::TextWidths(const QFont &font, QPaintDevice *device, const AsciiWidths *ascii)
    : m_fm(font, device), m_shared(ascii)
{
    // A negative advance means not measured yet.
    m_ascii.fill(-1);
}

double TextWidths::sum(const QString &text) const
{
    double w = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 128) return -1;
        if (m_shared) { w += m_shared->advance[u]; continue; }
        double &a = m_ascii[u];
        if (a < 0) a = m_fm.horizontalAdvance(c);
        w += a;
    }
    return w;
}

double TextWidths::width(const QString &text) const
{
    const double w = sum(text);
    // An empty text sums to 0 and is not shaped; only the -1 from sum() leads to shaping.
    return w >= 0 ? w : m_fm.horizontalAdvance(text);
}

bool TextWidths::fits(const QString &text, double width) const
{
    if (m_shared) {
        // At most as wide as its advances plus what kerning adds to each pair.
        double most = 0;
        // Zero stands for no previous character, so the first one adds its advance alone.
        char16_t before = 0;
        bool ascii = true;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= 128) { ascii = false; break; }
            most += m_shared->advance[u] + (before ? m_shared->widens[before * 128 + u] : 0.0);
            before = u;
        }
        if (ascii && most + 1e-6 <= width) return true;   // the margin covers rounding in the sum
    }
    // Too large an upper bound proves nothing, since kerning may still narrow the text enough, so
    // the shaped width decides.
    return m_fm.horizontalAdvance(text) <= width;
}

} // namespace report
