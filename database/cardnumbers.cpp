#include "cardnumbers.h"

namespace cardnumbers {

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
        } else if (!ch.isSpace() && ch.category() != QChar::Punctuation_Dash) {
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
