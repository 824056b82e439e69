#pragma once
// The system search: students, result vouchers or fee vouchers narrowed by session, college,
// course, section, student, reference number and dates; a pick hands the row's key to the
// window that opened the search. Nothing in the program opens it.
#include "recordset.h"
#include "systemsearch.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
namespace ui { class DatedBox; }

class frm_SearchWindowSystem : public QWidget {
    Q_OBJECT
public:
    explicit frm_SearchWindowSystem(QWidget *parent = nullptr);

    // Set by the caller before the window is shown.
    int gSelectedSearchWindow = -1;
    QPointer<QWidget> gCallingObject;
    // Empty until a row is picked; then the picked row's key.
    QVariant gSelectedId;
    // The rows of the last search, and the picked one among them (-1 none).
    Recordset gCurrentRs;
    int gCurrentRow = -1;
    bool gExists = false;

    void FillCombo();

    QLabel *lbl_Caption;
    QComboBox *dbc_Session, *dbc_College, *dbc_Course, *dbc_Section, *dbc_Student;
    QLineEdit *txt_VNo, *txt_refNo, *txt_RollNo;
    ui::DatedBox *dtp_From, *dtp_To;
    QPushButton *cmd_Clear, *cmd_Show, *Cmd_Cancel;
    QTableWidget *Grid;
    QStatusBar *StatusBar1;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load();
    void FirstLoad();
    void SetupGrid();
    void ClearResults();
    void Clear();
    void RunSearch();
    void FillResultGrid();
    void PickVoucher();
    void FillStudentCombo();
    admin::SearchFilters filters() const;
    void setStatus(const QString &text);

    QLabel *m_panel;
    bool m_loaded = false;
};
