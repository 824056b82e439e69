/*
 * Decides key by key whether a typed character may enter a box, by working out the text the key
 * would leave and judging that whole text. The event filter refuses clipboard keys, lets other
 * editing keys through, applies the decimals limit and then asks NumericKeyAccepts.
 */
#include "numerickeyfilter.h"

#include "ui/numberbox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

bool IsNumericText(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return number.match(text).hasMatch();
}

bool NumericKeyAccepts(const QString &after, QChar typed, const QString &alsoAccepted)
{
    if (typed == QChar(8) || typed == QChar(13))
        return true;
    // Tested before alsoAccepted, so a character found in both is still refused.
    static const QString never = QStringLiteral(" +,-$");
    if (never.contains(typed))
        return false;
    if (alsoAccepted.contains(typed))
        return true;
    // A point typed first (or over the whole text) starts a number such as ".75".
    return IsNumericText(after) || after.trimmed() == QStringLiteral(".");
}

NumericKeyFilter::NumericKeyFilter(QLineEdit *box, const QString &alsoAccepted) : QObject(box), m_also(alsoAccepted) {}

NumericKeyFilter *NumericKeyFilter::install(QLineEdit *box, const QString &alsoAccepted)
{
    auto *f = new NumericKeyFilter(box, alsoAccepted);
    box->installEventFilter(f);
    return f;
}

bool NumericKeyFilter::isClipboardKey(const QKeyEvent *key)
{
    return key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy);
}

bool NumericKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The shortcut override comes first: refusing it there keeps the box from pasting.
    if (event->type() == QEvent::ShortcutOverride && isClipboardKey(static_cast<QKeyEvent *>(event))) {
        // An accepted override makes Qt send the key on as a KeyPress, refused below, instead of
        // running a shortcut.
        event->accept();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *box = qobject_cast<QLineEdit *>(watched);
    auto *ke = static_cast<QKeyEvent *>(event);
    if (isClipboardKey(ke))
        return true;
    // Only typed characters are judged; editing keys, shortcuts and Backspace pass.
    if (!box || ke->text().size() != 1 || ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QChar ch = ke->text().at(0);
    if (ch.category() == QChar::Other_Control)
        return false;
    const QString after = ui::textAfterTyping(box, QString(ch));
    // With a limit of 2, "1.25" leaves 4 - 1 - 1 = 2 places and goes on; "1.255" leaves 3 and is
    // refused. Standing before NumericKeyAccepts, the limit binds the also-accepted characters
    // too.
    if (m_maxDecimals >= 0 && after.contains(u'.') && after.size() - after.indexOf(u'.') - 1 > m_maxDecimals)
        return true;
    return !NumericKeyAccepts(after, ch, m_also);
}
