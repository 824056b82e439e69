#include "frm_SessionInfo.h"
#include "ui_frm_SessionInfo.h"

#include "entryboxes.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

frm_SessionInfo::frm_SessionInfo(QWidget *parent)
    : MasterDataForm(parent), ui(std::make_unique<Ui::frm_SessionInfo>())
{
    ui->setupUi(ownFieldsArea());
    txt_Remarks = ui->txt_Remarks;

    MasterDataSettings s;
    s.windowTitle = QStringLiteral(" Sessions Information");
    s.caption = QStringLiteral("Sessions Information");
    s.table = QStringLiteral("SessionInfo");
    s.keyColumn = QStringLiteral("SessionID");
    s.codeColumn = QStringLiteral("SessionCode");
    s.nameColumn = QStringLiteral("SessionTitle");
    s.baseSQL = QStringLiteral("SELECT SessionInfo.SessionID, SessionInfo.SessionCode, SessionInfo.SessionTitle, "
                               "SessionInfo.Remarks, SessionInfo.Discontinue FROM SessionInfo WHERE 0=0");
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

    txt_Code->setMaxLength(2);
    // The window's ordinary font, not the template's large bold one.
    txt_Code->setFont(font());
    txt_Title->setFont(font());
    // A pasted line break is never kept in the title.
    connect(txt_Title, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString kept = accounts::withoutLineBreaks(text);
        if (kept != text)
            txt_Title->setText(kept);
    });
    accounts::setupRemarksBox(txt_Remarks, 100, this);

    setTabOrder(txt_Title, txt_Remarks);
    setTabOrder(txt_Remarks, cmd_New);
    setTabOrder(cmd_New, cmd_Edit);
    setTabOrder(cmd_Edit, cmd_Delete);
    setTabOrder(cmd_Delete, cmd_Close);
    setTabOrder(cmd_Close, Grid);
}

frm_SessionInfo::~frm_SessionInfo() = default;

void frm_SessionInfo::showOwnFields(const Recordset &rs)
{
    txt_Remarks->setPlainText(rs.text(0, QStringLiteral("Remarks")));
}

QList<QPair<QString, QVariant>> frm_SessionInfo::ownValues() const
{
    return {{QStringLiteral("Remarks"), accounts::oneLine(txt_Remarks->toPlainText())}};
}
