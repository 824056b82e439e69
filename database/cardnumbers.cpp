#include "cardnumbers.h"

#include <QList>

namespace cardnumbers {

namespace {
// A letter breaks a card; a modifier letter of no script (the long-vowel mark, the Arabic
// tatweel) is a mark drawn as a dash and carries no sound of its own, so it does not.
bool isLetter(char32_t ch)
{
    return QChar::isLetter(ch) && !(QChar::category(ch) == QChar::Letter_Modifier && QChar::script(ch) == QChar::Script_Common);
}

// What may stand around or among a card's digits: anything that is no digit, no letter and no
// number of another kind, which would carry a value the card would lose.
bool isSeparator(char32_t ch)
{
    return !QChar::isNumber(ch) && !isLetter(ch);
}

// The text with every digit of any script read as its ASCII digit: one character for one, so a
// text that is no card keeps its length.
QString asciiDigits(const QString &typed)
{
    QString text = typed;
    for (QChar &ch : text)
        if (ch.isDigit())
            ch = QChar(u'0' + ch.digitValue());
    return text;
}
} // namespace

QString card(const QString &typed)
{
    // By code points, so that a digit outside the basic plane is one digit, not two marks.
    QString digits;
    for (const char32_t ch : typed.toUcs4()) {
        if (QChar::isDigit(ch))
            digits += QChar(u'0' + QChar::digitValue(ch));
        else if (!isSeparator(ch))
            return {};
        if (digits.size() > 13)
            return {};
    }
    if (digits.size() != 13)
        return {};
    return digits.left(5) + QLatin1Char('-') + digits.mid(5, 7) + QLatin1Char('-') + digits.mid(12, 1);
}

QString normal(const QString &typed)
{
    if (const QString c = card(typed); !c.isEmpty())
        return c;
    // Blanks around are dropped only where the rest keeps the 15 characters the checks ask for.
    const QString text = asciiDigits(typed);
    const QString trimmed = text.trimmed();
    return trimmed.size() == 15 ? trimmed : text;
}

} // namespace cardnumbers
