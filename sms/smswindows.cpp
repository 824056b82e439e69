/*
 * Registers the SMS windows with the shell and holds the small helpers they share for backgrounds,
 * lists, counter panels, permission and picking. fillBoundList and boundValue work as a pair: the
 * first stores a key behind each shown text, the second gives back the key of the chosen one.
 * Message rules stay in the sms functions; here their results are only put on widgets.
 */
#include "smswindows.h"

#include "dispatch.h"
#include "frm_AccSMS.h"
#include "frm_MobileSeries.h"
#include "frm_PhoneBookInfo.h"
#include "frm_PortsInfo.h"
#include "frm_SMSComposer1.h"
#include "frm_SMSComposer.h"
#include "keptoutcomes.h"
#include "pictures.h"

#include "formhelpers.h"
#include "picklist.h"
#include "recordset.h"
#include "smstools.h"
#include "msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QTimer>

void registerSmsWindows()
{
    // What an earlier run kept for the database is written once the program is connected; a file
    // of them it could not read is said as the program starts.
    const QString problem = sms::KeptOutcomes::current().startProblem();
    // A zero timer shows the warning once the event loop runs, so the dialog doesn't hold up the
    // registration below.
    if (!problem.isEmpty())
        QTimer::singleShot(0, qApp, [problem] { ui::warn(problem); });
    shell::registerWindow<frm_SMSComposer>();       // mnuSmsSender
    shell::registerWindow<frm_PortsInfo>();         // mnuPortsInfo
    shell::registerWindow<frm_AccSMS>();            // mnuCustomSMSComp
    shell::registerWindow<frm_PhoneBookInfo>();     // mnuPhoneBookInfo
    // Registered though no menu item opens them.
    shell::registerWindow<frm_MobileSeries>();
    shell::registerWindow<frm_SMSComposer1>();
}

void setSmsWindowPicture(QWidget *w, const QString &key, const QColor &fallback)
{
    QPalette p = w->palette();
    const QPixmap picture = shell::desktopPicture(key);
    p.setBrush(QPalette::Window, picture.isNull() ? QBrush(fallback) : QBrush(picture));
    w->setPalette(p);
    // Without this a child widget would not paint the Window brush set above.
    w->setAutoFillBackground(true);
}

void fillBoundList(QComboBox *box, const Recordset &rows)
{
    box->clear();
    for (int i = 0; i < rows.rowCount(); ++i)
        box->addItem(rows.value(i, 1).toString(), rows.value(i, 0));
    // The first item added to an empty box becomes current by itself; this leaves nothing chosen.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

QVariant boundValue(const QComboBox *box)
{
    const int i = box->currentIndex();
    // Typing in an editable box can leave the old index in place, so the texts must agree or the
    // key of an earlier choice would be returned.
    if (i < 0 || box->itemText(i) != box->currentText())
        return {};
    return box->itemData(i);
}

void showSmsCounter(const QString &text, QLabel *characters, QLabel *parts, QLabel *left)
{
    const sms::SmsCounter c = sms::countSms(text);
    characters->setText(c.characters);
    parts->setText(c.parts);
    left->setText(c.left);
}

shell::WriteGate queueGate(const QWidget *window)
{
    // The key is the composer's whichever window asks, so one right governs queueing from all
    // callers.
    return shell::WriteGate(QString::fromLatin1(frm_SMSComposer::MenuKey), QStringLiteral("You are not allowed to send SMS."),
                            window->windowTitle().trimmed(), QStringLiteral("ADD NEW"));
}

bool pickedFrom(const picklist::Result &r)
{
    // Only a failure is shown; a list closed without a choice just gives false.
    if (r.failed())
        ShowErrorMessage(r.error);
    return r.picked();
}
