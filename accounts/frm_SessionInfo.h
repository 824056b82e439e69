#pragma once
// The accounting sessions: code, title and remarks of each session. It never chooses the current
// session or sets dates; those stay as the database holds them.
#include "masterdataform.h"

#include <memory>

namespace Ui { class frm_SessionInfo; }
class QPlainTextEdit;

class frm_SessionInfo : public MasterDataForm {
    Q_OBJECT
public:
    explicit frm_SessionInfo(QWidget *parent = nullptr);
    ~frm_SessionInfo() override;

protected:
    void showOwnFields(const Recordset &rs) override;
    QList<QPair<QString, QVariant>> ownValues() const override;

private:
    std::unique_ptr<Ui::frm_SessionInfo> ui;
    QPlainTextEdit *txt_Remarks = nullptr;
};
