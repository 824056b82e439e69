/*
 * Turns text into the fixed-width form of the encoded columns and back, and translates between
 * rights letters and permission flags. Both directions combine characters with the same mask, so
 * decoding undoes encoding once the text is cut at the marker. The letter functions share one
 * table: text and flags are looked up by letter, the letter by flags. Static initialization also
 * hands EncodeText to the schema code, so no caller has to register it.
 */
#include "encodedtext.h"

#include "schema.h"

#include <QRandomGenerator>

using namespace encoded;

// A new database stores its seeded login types in this form too. Named (see CMakeLists.txt), so
// every program with the logins links it whatever else of this file it uses, on any linker.
extern "C" {
extern const bool marloLoginTextEncoder;
const bool marloLoginTextEncoder = [] {
    schema::setTextEncoder(&EncodeText);
    return true;
}();
}

QString EncodeText(const QString &text, int width)
{
    if (width <= 0)
        return {};
    const QString plain = text.left(width);
    QString out;
    out.reserve(width);
    // Combining twice with the mask gives the character back: 'A' (0x41) becomes '^' (0x5E), and
    // DecodeText turns that into 'A' again.
    for (QChar c : plain)
        out.append(QChar(char16_t(c.unicode() ^ Mask)));
    // Text that fills the width gets no marker. "A" at width 4 becomes '^', the marker and two
    // random characters, so two encodings of one text can differ: compare decoded text, not
    // encoded text.
    if (out.size() < width)
        out.append(QChar(Marker));
    auto *rng = QRandomGenerator::global();
    while (out.size() < width)
        out.append(QChar(char16_t(rng->bounded(int(FillerFirst), int(FillerLast) + 1))));
    return out;
}

QString DecodeText(const QString &encodedText)
{
    // No marker means that the text filled the whole width.
    const qsizetype end = encodedText.indexOf(QChar(Marker));
    const QString kept = end < 0 ? encodedText : encodedText.left(end);
    QString out;
    out.reserve(kept.size());
    for (QChar c : kept)
        out.append(QChar(char16_t(c.unicode() ^ Mask)));
    return out;
}

namespace {
// Letters A..Q in order, with what each allows (N: nothing).
struct LetterRow { char letter; rights::Flags flags; const char *text; };
constexpr LetterRow kLetters[] = {
    {'A', {true, false, false, false, false}, "ALLOWED"},
    {'B', {true, true, false, false, false}, "ALLOWED, ADD NEW"},
    {'C', {true, false, true, false, false}, "ALLOWED, EDIT"},
    {'D', {true, false, false, true, false}, "ALLOWED, DELETE"},
    {'E', {true, false, false, false, true}, "ALLOWED, PRINT"},
    {'F', {true, true, true, false, false}, "ALLOWED, ADD NEW, EDIT"},
    {'G', {true, true, false, true, false}, "ALLOWED, ADD NEW, DELETE"},
    {'H', {true, true, false, false, true}, "ALLOWED, ADD NEW, PRINT"},
    {'I', {true, false, true, true, false}, "ALLOWED, EDIT, DELETE"},
    {'J', {true, false, true, false, true}, "ALLOWED, EDIT, PRINT"},
    {'K', {true, false, false, true, true}, "ALLOWED, DELETE, PRINT"},
    {'L', {true, true, true, true, false}, "ALLOWED, ADD NEW, EDIT, DELETE"},
    {'M', {true, true, true, false, true}, "ALLOWED, ADD NEW, EDIT, PRINT"},
    {'N', {false, false, false, false, false}, "NOTHING"},
    {'O', {true, true, false, true, true}, "ALLOWED, ADD NEW, DELETE, PRINT"},
    {'P', {true, false, true, true, true}, "ALLOWED, EDIT, DELETE, PRINT"},
    {'Q', {true, true, true, true, true}, "ALLOWED, ADD NEW, EDIT, DELETE, PRINT"},
};

const LetterRow *rowOf(QChar letter)
{
    const QChar up = letter.toUpper();
    for (const auto &r : kLetters)
        if (up == QLatin1Char(r.letter))
            return &r;
    return nullptr;
}
} // namespace

QString RightsText(const QString &letter)
{
    // One letter only: "AB" or "" is no letter at all.
    const LetterRow *r = letter.size() == 1 ? rowOf(letter.at(0)) : nullptr;
    return QString::fromLatin1(r ? r->text : "NOTHING");
}

namespace rights {

Flags flagsOf(QChar letter)
{
    // An unknown letter gives the same empty flags as 'N', so it grants nothing.
    const LetterRow *r = rowOf(letter);
    return r ? r->flags : Flags{};
}

QChar letterOf(const Flags &f)
{
    if (!f.allowed)
        return QLatin1Char('N');
    for (const auto &r : kLetters)
        if (r.flags == f)
            return QLatin1Char(r.letter);
    // Not reached with the present table: the 16 combinations with access each have a row.
    return QLatin1Char('N');
}

QString allowAll()
{
    return QString(encoded::RightsWidth, QLatin1Char('Q'));
}

} // namespace rights
