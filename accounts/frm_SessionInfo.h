#pragma once
// The accounting sessions: code, title, remarks and the first and last day of each session, and
// the year's end: Make Current makes the session shown the current one (accounts/sessions.h).
#include "masterdataform.h"

#include <memory>

namespace Ui { class frm_SessionInfo; }
namespace ui { class DatedBox; }
class QPlainTextEdit;

class frm_SessionInfo : public MasterDataForm {
    Q_OBJECT
public:
    static constexpr const char *MenuKey = "mnuSessionInfo";

    explicit frm_SessionInfo(QWidget *parent = nullptr);
    ~frm_SessionInfo() override;

protected:
    int SetMode(int mode) override;
    void clearOwnFields() override;
    void showOwnFields(const Recordset &rs) override;
    QList<QPair<QString, QVariant>> ownValues() const override;
    bool validateOwnFields() override;
    void checkAtSave(db::Connection &c, qint64 key) override;

private:
    void makeCurrent();

    std::unique_ptr<Ui::frm_SessionInfo> ui;
    QPlainTextEdit *txt_Remarks = nullptr;
    ui::DatedBox *dtp_SessionFrom = nullptr;
    ui::DatedBox *dtp_SessionTo = nullptr;
    QPushButton *cmd_Current = nullptr;
};
