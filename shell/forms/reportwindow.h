#pragma once
// The report window: the template of every report window (accounting statements and books, trade
// and hotel lists). A window derives from it, adds its own filter controls to filterGrid(), and
// overrides only its variation points; the frame does the rest:
//
//  - Common controls, named as the system names them: the banner Img1 with lbl_Caption, the filter
//    frame Frame1 with dbc_Session ("Session :"), dbc_BusinessUnit ("B-Unit :", never filled),
//    dtp_From ("From :"), dtp_To ("To :"), cbo_Decimal ("Decimal :", where addDecimals() asks),
//    cmd_Show "Sho&w" and cmd_Close "&Close", and the viewer CRViewer below, which saves the report
//    as PDF and prints it as the report viewer window does.
//  - Rights: the menu key given to the constructor; "NOTHING" keeps the window closed.
//  - First activation (FirstLoad): PopulateAccounts (when accountsFirst), FillCombo (the session
//    list: every session, newest first, the current one chosen, none when none is current;
//    windows add their lists), the dates (From: the chosen session's start or today, as the
//    window says; To: today), decimals "0", then the
//    style list's configured default, then the window's AfterFirstLoad. Reopening a closed window starts again.
//  - Rules: a change of From puts To at From when From is later, else at today; choosing a
//    session sets its dates; a Make Current on this desk chooses the new current session and
//    sets the first activation's dates again; lists cleared of unmatched text when left; captionText() builds the
//    caption from the session, the window's own parts and the dates.
//  - Show: CheckShow (a window's own checks: message and focus), then PrepareReport, which takes
//    everything the report shows (caption, decimals, dates, style) from the boxes at that moment
//    together with its queries; the queries run on a connection of their own off the window's
//    thread while panel 2 reads "Please Wait While loading Report...", Show is disabled and the
//    window keeps repainting, so a filter changed meanwhile shows in the next report only; then
//    the prepared maker makes the report of the rows, into CRViewer, zoomed to the page width on
//    a screen up to 1000 pixels wide, else to ZoomPercentage(), and the pages take the focus (the
//    page keys reach them, not the box Show was reached from) unless the focus has left the window
//    meanwhile; panel 2 "Ready..." and Show enabled again on every path. With setNoDataMessage,
//    an empty first row set gives "No Data Found To Preview Report...." instead.
//    A failure is shown under "Error occured" and the previous report stays. Closing the window
//    while a report is built drops the late result.
//  - Enter clicks Show where Show is the default button (setShowIsDefault), moves the focus only
//    as a shown report does, and never acts while a drop-down or a pick list is open, nor on the
//    Enter that picked a drop-down's entry. Resizing fits the page width.
//  - Account selector (addAccountSelector): txt_AccountNo beside dbc_AccountTitle. The typed
//    text's leading number selects its account ("110001x" selects 110001; "0", no selection, for
//    none); a chosen title writes its number, or empties the box without a selection (with
//    actsOnlyWhenActive, only changes made in the list itself); F1 in the list runs the window's
//    PickAccount when it has one, whose cancelled pick list clears the selection (takePick).
#include "cls_marlo.h"
#include "datalist.h"
#include "recordwindow.h"
#include "recordset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
namespace picklist { struct Result; }
namespace report { class Report; class ReportViewer; }

class ReportWindow : public RecordWindow {
    Q_OBJECT
public:
    enum class FromDefault { SessionStart, Today };
    struct Query {
        QString sql;
        QVariantList binds;
    };

    ReportWindow(const QString &menuKey, const QString &caption, const QString &heading, QWidget *parent = nullptr);
    ~ReportWindow() override;

    // Common controls.
    QLabel *Img1 = nullptr;
    QLabel *lbl_Caption = nullptr;
    QFrame *Frame1 = nullptr;
    DataList *dbc_Session = nullptr;
    DataList *dbc_BusinessUnit = nullptr;
    QDateEdit *dtp_From = nullptr;
    QDateEdit *dtp_To = nullptr;
    QComboBox *cbo_Decimal = nullptr;          // null unless addDecimals()
    QComboBox *styleList() const { return m_styles; }   // null unless addStyleList()
    QPushButton *cmd_Show = nullptr;
    report::ReportViewer *CRViewer = nullptr;
    // The account selector, null unless addAccountSelector().
    QLineEdit *txt_AccountNo = nullptr;
    DataList *dbc_AccountTitle = nullptr;

    // The chosen session, if any, and its title.
    std::optional<qint32> session() const;
    QString sessionTitle() const;              // null without a session
    int decimals() const;                      // 0 without a decimals list
    bool isBuilding() const { return m_building; }

    // A pick list's answer for a list of the report frame: the pick becomes the list's key, a
    // cancelled list clears the selection, a list that could not be shown says why.
    static void takePick(DataList *list, const picklist::Result &r);

    // Tests: every report build waits this long first, so a test sees the window while it works.
    static void setBuildDelayForTests(int ms);

protected:
    // ---- wiring, from the window's constructor ----
    QGridLayout *filterGrid() const { return m_grid; }          // columns 0-3 hold the common controls
    void setFromDefault(FromDefault d) { m_fromDefault = d; }
    void setShowIsDefault(bool on) { m_showIsDefault = on; }
    void setGreyBackground(bool grey);
    void setNoDataMessage(bool on) { m_noDataMessage = on; }
    void setAccountsFirst(bool on) { m_accountsFirst = on; }
    // Windows without a business unit: its list and label are hidden, their grid cells free.
    void hideBusinessUnit();
    QComboBox *addDecimals(const QString &label = QStringLiteral("Decimal :"));
    // A style list ("Style :"): FillCombo empties it and adds the styles, none chosen; the first
    // activation then chooses the entry equal to the configured default read at that moment
    // (none when no entry equals it). Its text is the chosen style.
    QComboBox *addStyleList(const QString &objectName, const QStringList &styles, const QString *configuredDefault);
    void addAccountSelector(const QString &label, bool actsOnlyWhenActive, int row, int column);
    // The selector's rows: AccountNo and AccountTitle; the first is preselected when asked.
    void setAccountRows(const Recordset &rows, bool selectFirst);

    // The caption of the filters (session, the window's parts, the dates).
    QString captionText(const QStringList &ownParts = {}, const QString &leading = {}) const;
    // A new report of the template with the rows (a copy), its title and saved data discarded;
    // parameter 1 is the company name, then the values given. Throws report::Error.
    std::shared_ptr<report::Report> newReport(std::shared_ptr<report::Report> (Cls_Marlo::*method)() const,
                                              const QString &title, const Recordset &rows,
                                              const QVariantList &parameters) const;

    // ---- roles ----
    void FirstLoad() override;
    void Activated() override {}
    virtual void FillCombo();
    virtual void PopulateAccounts() {}
    virtual void AfterFirstLoad() {}
    virtual bool CheckShow() { return true; }
    // What Show builds: the row sets the report needs (none builds nothing) and the report made
    // of them on the window's thread (null shows nothing new). The maker uses only what it
    // captured when Show was pressed, never the boxes as they are when the rows arrive.
    using Maker = std::function<std::shared_ptr<report::Report>(const QList<Recordset> &rows)>;
    struct Build {
        QList<Query> queries;
        Maker make;
    };
    virtual Build PrepareReport() = 0;
    // Statements of any of the rules' kinds (sql and binds) as queries.
    template <class Statement> static QList<Query> queriesOf(const QList<Statement> &statements)
    {
        QList<Query> out;
        for (const Statement &s : statements)
            out << Query{s.sql, s.binds};
        return out;
    }
    virtual int ZoomPercentage() const { return 100; }
    virtual void PickAccount() {}
    // F1's pick list of the Detail accounts into the account title list.
    void pickDetailAccount();
    void ShowReport();

    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The session list: every session, the current one chosen (FillCombo, and again when this
    // desk makes another session current).
    void fillSessions();
    // From (the chosen session's first day or today, as the window says) and To (today): at the
    // first activation, and again when the list chooses another current session.
    void setDefaultDays();
    struct Fetched;
    void showClicked();
    void fetched(const std::shared_ptr<Fetched> &result);
    void finishShow();
    void accountNoEdited(const QString &text);
    void accountTitleChanged();

    QGridLayout *m_grid = nullptr;
    QComboBox *m_styles = nullptr;
    QStringList m_styleNames;
    const QString *m_defaultStyle = nullptr;
    FromDefault m_fromDefault = FromDefault::SessionStart;
    bool m_showIsDefault = true;
    bool m_noDataMessage = false;
    bool m_accountsFirst = false;
    bool m_titleActsOnlyWhenActive = false;
    bool m_settingFromNumber = false;
    QLabel *m_businessUnitLabel = nullptr;
    bool m_building = false;
    quint64 m_run = 0;
};
