/*
 * Builds the entry window for accounting sessions on MasterDataForm, which gets its table,
 * columns, queries and messages through setSettings. The base class works through the overrides
 * here: stored rows go into the remarks and two optional day boxes, and ownValues hands them back
 * as column values. sessions::refuseDays judges the days twice, first from the window and again on
 * the connection of the save. Make Current runs apart from saving: it passes a gate, a refusal
 * check and a question before it writes and reloads the configuration.
 */
#include "frm_SessionInfo.h"
#include "ui_frm_SessionInfo.h"

#include "accounts/entryboxes.h"
#include "accounts/sessions.h"
#include "core/clock.h"
#include "core/db.h"
#include "shell/config.h"
#include "shell/documentrules.h"
#include "shell/forms/recordgate.h"
#include "ui/datedbox.h"
#include "ui/msgbox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// A ticked box gives its day at midnight. An unticked one gives a null value that still has the
// date-time type, so no day is told apart from any real date.
QVariant dayValue(const ui::DatedBox *box)
{
    return box->isChecked() ? QVariant(QDateTime(box->date(), QTime(0, 0))) : QVariant(QMetaType::fromType<QDateTime>());
}

// Ticked with the day, or unticked with its date box off.
void setDay(ui::DatedBox *box, const QDate &day)
{
    // The date box needs some valid date even when no day is set, so today's stands in it,
    // disabled. Only the tick tells whether the day counts.
    box->setDate(day.isValid() ? day : db::today());
    box->setChecked(day.isValid());
    box->dateEdit()->setEnabled(day.isValid());
}

void showDay(ui::DatedBox *box, const Recordset &rs, const QString &column)
{
    setDay(box, rs.isNull(0, column) ? QDate() : db::toDate(rs.value(0, column)));
}

// The name given ends up in three object names: SessionFrom gives dtp_SessionFrom, chk_SessionFrom
// and dte_SessionFrom. The box starts unticked.
ui::DatedBox *dayBox(QWidget *parent, const QString &name)
{
    auto *box = new ui::DatedBox(parent);
    box->setObjectName(QStringLiteral("dtp_") + name);
    box->tickBox()->setObjectName(QStringLiteral("chk_") + name);
    box->dateEdit()->setObjectName(QStringLiteral("dte_") + name);
    setDay(box, {});
    return box;
}

} // namespace

frm_SessionInfo::frm_SessionInfo(QWidget *parent)
    : MasterDataForm(parent), ui(std::make_unique<Ui::frm_SessionInfo>())
{
    ui->setupUi(ownFieldsArea());
    txt_Remarks = ui->txt_Remarks;
    dtp_SessionFrom = dayBox(ownFieldsArea(), QStringLiteral("SessionFrom"));
    dtp_SessionTo = dayBox(ownFieldsArea(), QStringLiteral("SessionTo"));
    // The day boxes are made in code, so they are put in above the rows the form file already laid
    // out.
    ui->formLayout->insertRow(0, QStringLiteral("First Day :"), dtp_SessionFrom);
    ui->formLayout->insertRow(1, QStringLiteral("Last Day :"), dtp_SessionTo);
    cmd_Current = new QPushButton(QStringLiteral("Make C&urrent"), this);
    cmd_Current->setObjectName(QStringLiteral("cmd_Current"));
    cmd_Current->setToolTip(QStringLiteral("Make the session shown the current session"));
    addButton(cmd_Current);
    connect(cmd_Current, &QPushButton::clicked, this, [this] { makeCurrent(); });

    MasterDataSettings s;
    s.windowTitle = QStringLiteral(" Sessions Information");
    s.caption = QStringLiteral("Sessions Information");
    s.table = QStringLiteral("SessionInfo");
    s.keyColumn = QStringLiteral("SessionID");
    s.codeColumn = QStringLiteral("SessionCode");
    s.nameColumn = QStringLiteral("SessionTitle");
    // showOwnFields reads Remarks, SessionFrom and SessionTo by name, so they must stay among
    // these columns. The condition 0=0 holds for every row and lets a further one follow with AND.
    s.baseSQL = QStringLiteral("SELECT SessionInfo.SessionID, SessionInfo.SessionCode, SessionInfo.SessionTitle, "
                               "SessionInfo.Remarks, SessionInfo.Discontinue, SessionInfo.CurrentSession, "
                               "SessionInfo.SessionFrom, SessionInfo.SessionTo FROM SessionInfo WHERE 0=0");
    s.listSQL = QStringLiteral("SELECT SessionInfo.SessionID, SessionInfo.SessionTitle, SessionInfo.Remarks "
                               "FROM SessionInfo ORDER BY SessionInfo.SessionTitle");
    s.gridColumns = {QStringLiteral("Session ID "), 0, 1, QStringLiteral("Session Name "), 3650, 1, QStringLiteral("Remarks "), 0, 1};
    s.codeMissing = QStringLiteral(" Please Enter The Session Code ");
    s.titleMissing = QStringLiteral(" Please Enter The Session Title ");
    s.nameTaken = QStringLiteral("Session Name or Title Already Exists");
    s.codeTaken = QStringLiteral("Session Code Already Exists");
    s.titleMaxLength = 50;
    s.discontinueName = QStringLiteral("chk_Discontinoue");
    s.rowChangeOpensRow = false;
    s.fillThreshold = 7;
    s.saveThreshold = 6;
    setSettings(s);
    setRightsKey(QString::fromLatin1(MenuKey));

    txt_Code->setMaxLength(2);
    // The window's ordinary font, not the template's large bold one.
    txt_Code->setFont(font());
    txt_Title->setFont(font());
    // A pasted line break is never kept in the title.
    connect(txt_Title, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString kept = accounts::withoutLineBreaks(text);
        // setText moves the cursor to the end, so it is called only when a line break was really
        // taken out; ordinary typing in the middle of the title is left undisturbed.
        if (kept != text)
            txt_Title->setText(kept);
    });
    accounts::setupRemarksBox(txt_Remarks, 100, this);

    // Each call places its second widget right after its first, so the calls must stay in the
    // order of the chain. A new field needs both of its neighbours' calls changed.
    setTabOrder(txt_Title, dtp_SessionFrom->tickBox());
    setTabOrder(dtp_SessionFrom->tickBox(), dtp_SessionFrom->dateEdit());
    setTabOrder(dtp_SessionFrom->dateEdit(), dtp_SessionTo->tickBox());
    setTabOrder(dtp_SessionTo->tickBox(), dtp_SessionTo->dateEdit());
    setTabOrder(dtp_SessionTo->dateEdit(), txt_Remarks);
    setTabOrder(txt_Remarks, cmd_New);
    setTabOrder(cmd_New, cmd_Edit);
    setTabOrder(cmd_Edit, cmd_Delete);
    setTabOrder(cmd_Delete, cmd_Current);
    setTabOrder(cmd_Current, cmd_Close);
    setTabOrder(cmd_Close, Grid);
}

frm_SessionInfo::~frm_SessionInfo() = default;

// Goes by the mode the base class returns, not the one asked for. The button also needs a record
// to work on and the EDIT right.
int frm_SessionInfo::SetMode(int mode)
{
    const int set = MasterDataForm::SetMode(mode);
    cmd_Current->setEnabled(set == Browse && hasRecords() && allowed(QStringLiteral("EDIT")));
    return set;
}

void frm_SessionInfo::clearOwnFields()
{
    txt_Remarks->clear();
    setDay(dtp_SessionFrom, {});
    setDay(dtp_SessionTo, {});
}

void frm_SessionInfo::showOwnFields(const Recordset &rs)
{
    txt_Remarks->setPlainText(rs.text(0, QStringLiteral("Remarks")));
    showDay(dtp_SessionFrom, rs, QStringLiteral("SessionFrom"));
    showDay(dtp_SessionTo, rs, QStringLiteral("SessionTo"));
}

// The names are columns of SessionInfo. The remarks box can hold several lines, so its text is
// made one line here, and an unticked day goes out as null.
QList<QPair<QString, QVariant>> frm_SessionInfo::ownValues() const
{
    return {{QStringLiteral("Remarks"), accounts::oneLine(txt_Remarks->toPlainText())},
            {QStringLiteral("SessionFrom"), dayValue(dtp_SessionFrom)},
            {QStringLiteral("SessionTo"), dayValue(dtp_SessionTo)}};
}

bool frm_SessionInfo::validateOwnFields()
{
    // refuseDays answers by throwing. The refusal is shown here and turned into false, with the
    // focus on the first day's tick box whichever day was at fault. An unticked day is passed as
    // an invalid QDate, and a new session as key 0.
    try {
        sessions::refuseDays(connection(), Mode == New ? 0 : m_nav.CurID,
                             {dtp_SessionFrom->isChecked() ? dtp_SessionFrom->date() : QDate(),
                              dtp_SessionTo->isChecked() ? dtp_SessionTo->date() : QDate()});
        return true;
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    dtp_SessionFrom->tickBox()->setFocus();
    return false;
}

// Made again on the sessions as they are at the save, while other desks' changes of them wait.
void frm_SessionInfo::checkAtSave(db::Connection &c, qint64 key)
{
    // The base class checks come first. Unlike in validateOwnFields, a refusal is not caught here
    // but passes on to the caller.
    MasterDataForm::checkAtSave(c, key);
    sessions::refuseDays(c, key, {dtp_SessionFrom->isChecked() ? dtp_SessionFrom->date() : QDate(),
                                  dtp_SessionTo->isChecked() ? dtp_SessionTo->date() : QDate()});
}

void frm_SessionInfo::makeCurrent()
{
    if (Mode != Browse || m_nav.Rs.isEmpty())
        return;
    // The gate is a local that lives until the method returns, so it spans the question, the write
    // and the reload.
    const shell::WriteGate gate = recordGate(*this, QStringLiteral("EDIT"));
    if (!gate)
        return;
    // Copied once, so the check, the write and the final display all mean the same session even if
    // the record shown changes meanwhile.
    const qint64 key = m_nav.CurID;
    QString refusal;
    try {
        // Looked up before the question, so nobody is asked to confirm a change that would be
        // refused. Empty text means no refusal; an exception means the check itself failed.
        refusal = sessions::currentRefusal(connection(), key);
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    if (!refusal.isEmpty()) {
        ui::message(refusal, sessions::kTitle, ui::Icon::Information, QMessageBox::Ok, this);
        return;
    }
    if (ui::message(QStringLiteral("Make This Session The Current Session? Every Other Workstation Must Log Off and Log On "
                                   "Again to Work in It."),
                    QStringLiteral("Current Session"), ui::Icon::Question, QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // When this returns false the configuration is not reloaded and the display stays as it was.
    if (!inTransaction([key](db::Connection &c) { sessions::makeCurrent(c, key); }))
        return;
    // This desk works in the new session at once: its open windows follow it.
    try {
        // The new current session is already stored by now, so a failed reload is only reported
        // and the record is still shown afresh.
        LoadConfiguration();
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    showStored(key);
}
