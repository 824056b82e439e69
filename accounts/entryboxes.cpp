#include "entryboxes.h"

#include "formhelpers.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>

namespace accounts {

namespace {

class RemarksEnter : public QObject {
public:
    RemarksEnter(QPlainTextEdit *box, QWidget *form) : QObject(box), m_box(box), m_form(form) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (m_form)
            MoveFocusByTabIndex(m_form, m_box);
        return true;
    }
private:
    QPlainTextEdit *m_box;
    QPointer<QWidget> m_form;
};

} // namespace

void setupRemarksBox(QPlainTextEdit *box, int maxChars, QWidget *form)
{
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->installEventFilter(new RemarksEnter(box, form));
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
