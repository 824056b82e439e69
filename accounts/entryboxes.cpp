/*
 * Sets up remarks boxes and strips line breaks from text, trimming the ends first in oneLine.
 */
#include "entryboxes.h"

#include "formhelpers.h"

#include <QPlainTextEdit>

namespace accounts {

void setupRemarksBox(QPlainTextEdit *box, int maxChars, QWidget *form)
{
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    enterLeavesBox(box, form);
    limitPlainText(box, maxChars);
}

QString withoutLineBreaks(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

QString oneLine(const QString &text)
{
    return withoutLineBreaks(text.trimmed());
}

} // namespace accounts
