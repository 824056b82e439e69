#include "cardnumbers.h"

#include <algorithm>
#include <iterator>

namespace cardnumbers {

namespace {
// What may stand around or among a card's digits: blanks, dashes, the minus signs and dash
// look-alikes a paste or another keyboard brings for them (a Japanese keyboard's long-vowel mark,
// a hyphen bullet, a modifier or heavy minus sign), and the invisible formatting characters (a soft
// hyphen, a zero-width space, a direction mark).
bool isSeparator(QChar ch)
{
    static constexpr char16_t dashLike[] = {0x2212, 0x30FC, 0x2043, 0x02D7, 0x2796};
    return ch.isSpace() || ch.category() == QChar::Punctuation_Dash || ch.category() == QChar::Other_Format
        || std::find(std::begin(dashLike), std::end(dashLike), ch.unicode()) != std::end(dashLike);
}
} // namespace

QString normal(const QString &typed)
{
    // Each digit maps to one character, so a text that is no card keeps its length.
    QString text = typed;
    QString digits;
    bool card = true;
    for (QChar &ch : text) {
        if (ch.isDigit()) {
            ch = QChar(u'0' + ch.digitValue());
            digits += ch;
        } else if (!isSeparator(ch)) {
            card = false;
        }
    }
    if (card && digits.size() == 13)
        return digits.left(5) + QLatin1Char('-') + digits.mid(5, 7) + QLatin1Char('-') + digits.mid(12, 1);
    // Blanks around are dropped only where the rest keeps the 15 characters the checks ask for.
    const QString trimmed = text.trimmed();
    return trimmed.size() == 15 ? trimmed : text;
}

} // namespace cardnumbers
