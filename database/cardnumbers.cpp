#include "cardnumbers.h"

namespace cardnumbers {

namespace {
// What may stand around or among a card's digits: blanks, dashes, the minus sign a pasted text
// brings for them, and the invisible formatting characters (a soft hyphen, a zero-width space).
bool isSeparator(QChar ch)
{
    return ch.isSpace() || ch.category() == QChar::Punctuation_Dash || ch == QChar(0x2212) || ch.category() == QChar::Other_Format;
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
