#include "cardnumbers.h"

namespace cardnumbers {

namespace {
// The character a compatibility decomposition gives for it alone (a half-width, full-width, small,
// superscript or subscript form), read again until it gives none.
QChar baseForm(QChar ch)
{
    for (QString d = ch.decomposition(); d.size() == 1; d = d.at(0).decomposition())
        ch = d.at(0);
    return ch;
}

// What may stand around or among a card's digits, read from what the character is, not from a
// list of look-alikes: blanks and the invisible formatting characters (a soft hyphen, a zero-width
// space, a direction mark); and, in its base form, a dash (dash punctuation), a minus sign (a math
// sign of a number's separator class), or a mark of no script that carries no value: a modifier
// letter (the long-vowel mark, the Arabic tatweel) or a neutral modifier symbol, symbol or
// punctuation mark (the modifier and heavy minus signs, the box-drawing lines, the hyphen bullet).
// A sign of the keyboard's own (Basic Latin), or a form of one, is the sign typed: of those only
// the hyphen-minus is a dash; a plus, a decimal point, a slash or an asterisk is no dash.
bool isSeparator(QChar ch)
{
    if (ch.isSpace() || ch.category() == QChar::Other_Format)
        return true;
    const QChar base = baseForm(ch);
    if (base.unicode() < 0x80)
        return base.category() == QChar::Punctuation_Dash;
    switch (base.category()) {
    case QChar::Punctuation_Dash:
        return true;
    case QChar::Symbol_Math:
        return base.direction() == QChar::DirES;
    case QChar::Letter_Modifier:
        return base.script() == QChar::Script_Common;
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
    case QChar::Punctuation_Other:
        return base.script() == QChar::Script_Common && base.direction() == QChar::DirON;
    default:
        return false;
    }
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
