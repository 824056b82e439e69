#pragma once
// The document window: the template of every window that keeps documents of the table Voucher
// (check-in, advance and refund slips, check-out, the cash receipt, cash payment and journal
// vouchers, the trade invoices), on the record-window frame. A concrete window lays its own fields
// into ownFieldsArea(), fills DocumentSettings and overrides only its variation points.
//
// What the template does, the same in every document window:
//  - Frame: caption, the window's fields, the button bar cmd_First, cmd_Previous, cmd_Next,
//    cmd_Last, cmd_New (Save/Update), cmd_Edit, cmd_Delete, cmd_Search, cmd_Print, chk_AutoPrint
//    over cbo_PrintStyle, cmd_Close (Cancel), and the status bar stb_Message. Enter moves to the
//    next field; fields given to highlight() turn the focus colour while they have the focus
//    (HighlightFocus) and the resting colour otherwise.
//  - Opening: the counts of DocumentSettings::startChecks, each refusing with its message; then
//    FillCombo, the base query, the newest document, browse mode. The rights of the menu key
//    (opening, New/Save by "ADD NEW", Edit/Update by "EDIT", Delete, Print) are the frame's.
//  - Browsing: First, Previous, Next, Last by key order; go to number (the number box and its go
//    button): a text that is not a plain number above 0 gives "Invalid Voucher No...", a number
//    not found "Sorry.. Voucher No Not Found..."; the number is the box's ("007" is 7); the
//    document of the current session, else the newest (findByNumber; the check-out keeps to the
//    current session).
//  - Number boxes (ui/numberbox.h): every marked box is checked whole before a save, an update
//    (the record-window frame) and an added line.
//    ShowRecord clears, writes "Record:n/m", asks showDocument, then applies the back-date lock.
//  - New: the number of the session's next document is previewed in the number box
//    (previewNumber()), then BeginNewDocument sets the window's defaults. The number is taken again
//    at save; remarks still reading as the default of the preview name the number taken
//    (docrules::renumberedRemarks).
//  - Lines: the window's grid shows lines() (a DocumentLines model). Add (addLine): ValidateLine,
//    IsDuplicateLine (the entry's key text in DocumentSettings::duplicateColumn), append, clear the
//    entry row, CalcTotals. A double click takes the line back into the entry row (browse mode:
//    nothing; an entry row not empty: "First Clear the above entry...."). LayoutGrid keeps the
//    last lines in view.
//  - Save, update, delete: one transaction through docs::DocumentStore (saveDocument,
//    updateDocument, removeDocument: by default the links, lines and header). A failed check
//    before (docrules::Failure) is told by passed(); a docrules::Refused thrown inside is shown
//    with its own title; any other failure as the error. The window keeps its entry and mode on
//    failure. After a save the window shows the saved document by its key, and prints it when
//    "Auto Print" is ticked; an update prints nothing. A document a check-out has settled
//    (DocumentSettings::settled) is neither edited nor deleted.
//  - Print: printSet(style) gives the statement and template; parameters are the company name,
//    "Dated: " and the document's date (dd-MMM-yyyy), the letter-head footer. Auto Print prints
//    at once, otherwise a new viewer window opens (zoom 120, page width on small screens).
//  - Dates: validation and the back-date lock compare with today() read at that moment. The lock
//    sets Edit and Delete when a document is shown, and is applied again when Update or Delete is
//    pressed, with "Modify Back Date Vouchers" read from the database then.
#include "decimal.h"
#include "documentlines.h"
#include "documentrules.h"
#include "recordwindow.h"
#include "cls_marlo.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTableView;
namespace docs { class DocumentStore; struct Document; struct Saved; }
namespace report { class Report; }

struct DocumentSettings {
    QString windowTitle;                // " Check In Entry"
    QString caption;                    // "Check In Entry"
    QString menuKey;                    // "mnuCheckIn": the rights key
    QString prefix;                     // "CI"
    QString baseSQL;                    // the navigator's base query over Voucher
    // The opening checks: a table whose row count must be above 0, and the message otherwise.
    QList<QPair<QString, QString>> startChecks;
    docrules::BackDateRule backDateRule = docrules::BackDateRule::DateOrReadOnly;
    // A document a check-out settles: while `settled` says so of the shown document, an edit or a
    // delete is refused with settledMessage ("Dependancy Found"); an edit asks the delete guard too.
    bool (*settled)(db::Connection &, qint64) = nullptr;
    QString settledMessage;
    QStringList printStyles;
    int printZoom = 120;
    // The move buttons captioned "|<", "<", ">", ">|" (their tool tips say the words) instead of
    // "&First", "Pre&vious", "Ne&xt", "&Last".
    bool arrowMoveButtons = false;
    // Whether "Auto Print" is disabled with Print while a print runs.
    bool printLocksAutoPrint = false;
    // Whether a save prints the saved document when "Auto Print" is ticked.
    bool printAfterSave = true;
    // "Auto Print" enabled only in browse mode with a document shown, and off while printing
    // (otherwise no mode touches it).
    bool autoPrintInBrowseOnly = false;
    // The status text while the window first loads.
    QString loadingText = QStringLiteral("Please wait while loading Information...");
    // Lines: the model's columns, the column compared by IsDuplicateLine and its message, and how
    // many lines the grid shows before LayoutGrid scrolls.
    QList<DocumentLines::Column> lineColumns;
    int duplicateColumn = -1;
    QString duplicateMessage;
    int visibleLines = 10;
    // Whether the focus stays on the grid after a line is taken back (else the entry line's first box).
    bool takeBackKeepsGridFocus = false;
    QColor restColour = QColor(192, 255, 192), focusColour = QColor(255, 255, 192);
    // The remark a new document starts with for its number ("Cash Receipt Slip No. 12"); the
    // default save renames it for the number taken at save. Empty: no such remark.
    std::function<QString(const QString &number)> defaultRemarks;
};

class DocumentWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit DocumentWindow(QWidget *parent = nullptr);
    ~DocumentWindow() override;

    const DocumentSettings &documentSettings() const { return m_settings; }
    DocumentLines *lines() const { return m_lines; }
    QString previewNumber() const { return m_preview; }
    // The date validation and the back-date lock compare with: today, read when asked.
    static QDate today();

    // The days an entry may be dated: an edited document's own session's (as its row holds them
    // now), a new one's the current session's, told whether another session is current since.
    docrules::SessionDays entrySessionDays() const;

    // Prints the shown document in the selected style.
    virtual void PrintVoucher();
    // The go-to-number action (the number box's text).
    void GoToNumber();

protected:
    struct PrintSet {
        Cls_Marlo::Method method = nullptr;
        QString title;
        QString sql;
        QVariantList binds;
        // When set, the rows come from here instead of sql (rows the window shapes itself).
        std::function<Recordset()> rows;
        // When set, the parameters after the company name (default: "Dated: " and the date, then
        // the letter-head footer).
        std::optional<QVariantList> parameters;
        // Opens the template's subreports and hands each its rows.
        std::function<void(report::Report &)> subreports;
    };

    // From the concrete window's constructor, once its own fields exist (Enter as Tab is set up
    // on them here).
    void setDocumentSettings(const DocumentSettings &s);
    QWidget *ownFieldsArea() const { return m_ownArea; }
    // The number box and its go button (browse: enabled; entry: disabled; clear: empty).
    void setNumberBox(QLineEdit *numberBox, QPushButton *goButton);
    // The grid that shows lines(); double click takes a line back.
    void setLinesView(QTableView *grid);
    // Fields that take the focus colours; `rest`, when given, is their own resting colour.
    void highlight(const QList<QWidget *> &fields, const QColor &rest = {});

    // ---- roles of the template ----
    bool StartChecks() override;
    void FirstLoad() override;
    void SetBaseQuery() override;
    int SetMode(int mode) override;
    void SetFieldState(int state) override;      // the number box, go button and lines; windows add theirs
    void ShowRecord() override;
    void ShowCounts() override;
    void BeginNew() override;
    void BeginEdit() override;
    // Esc in a field (the Cancel button without the focus) only moves to escapeField(), where the
    // window has one; otherwise the entry is cancelled.
    void CancelEntry() override;
    // Update and Delete also apply the back-date lock again, with the switch as stored now.
    bool allowedWhenPressed(const QString &word) override;
    void refuseInWrite(db::Connection &c, const QString &word) const override;
    // A settled document, then the delete guard (by number where the settings say so).
    void refuseDelete(db::Connection &c, qint64 key) override;
    qint64 writeNew(db::Connection &c) override;
    void writeUpdate(db::Connection &c, qint64 key) override;
    void writeDelete(db::Connection &c, qint64 key) override;
    void afterSave(qint64 key, bool inserted) override;
    // The lists read again first: a transfer may have moved the document onto an account made
    // since the window opened.
    void showChangedElsewhere(qint64 key) override;

    // The current session changed on this desk (the configuration was loaded again): the window
    // loads again as when opened, at once in browse mode, once the entry ends otherwise.
    virtual void currentSessionChanged();
    // In new mode: the number previewed is taken again (the current session changed) and shown.
    void previewAgain();

    virtual void FillCombo() {}
    virtual void showDocument(const Recordset &rs) = 0;    // fields and lines of the shown row
    virtual void BeginNewDocument(const QString &previewNumber) { Q_UNUSED(previewNumber); }
    // Saving. The default path: documentOf() gives the header (prefix and Voucher columns),
    // PostDetails adds the ledger lines and stay links (usually from lines()) and may write what
    // belongs with them, then the store writes it all in the window's transaction; a "Remarks"
    // still reading as DocumentSettings::defaultRemarks of the preview names the number taken.
    // A window with further writes overrides saveDocument and updateDocument instead.
    virtual docs::Document documentOf() const;
    virtual void PostDetails(db::Connection &c, docs::Document &d) { Q_UNUSED(c); Q_UNUSED(d); }
    virtual docs::Saved saveDocument(db::Connection &c, docs::DocumentStore &store);
    virtual void updateDocument(db::Connection &c, docs::DocumentStore &store, qint64 key);
    // Deleting: the default removes the document's links, lines and header.
    virtual void removeDocument(db::Connection &c, docs::DocumentStore &store, qint64 key);
    virtual PrintSet printSet(int style) const = 0;
    // Go to number: the document of that number (as read from the box: "007" is "7") the window may show (0: none). Default:
    // docrules::findDocumentByNumber for the current session, else the newest.
    virtual qint64 findByNumber(const QString &typed);
    virtual QDate printDate() const;                        // default: the shown document's date
    virtual void SetupGrid();
    virtual void LayoutGrid();
    virtual void CalcTotals() {}
    // The entry row of the lines.
    virtual bool ValidateLine() { return true; }
    virtual bool IsDuplicateLine();
    virtual QString entryKeyText() const { return {}; }     // compared in duplicateColumn
    virtual DocumentLines::Line entryLine() const { return {}; }
    virtual bool entryLineEmpty() const { return true; }
    virtual void clearEntryLine() {}
    virtual void takeBackLine(const DocumentLines::Line &line) { Q_UNUSED(line); }
    virtual QWidget *entryFirstField() const { return nullptr; }
    virtual QWidget *escapeField() const { return nullptr; }
    // True when the check passed; otherwise tells the failure (its icon, message and title), empties
    // the control it names when asked, gives that control the focus and returns false.
    bool passed(const docrules::Failure &f);
    // The delete rules (TableRelationships) of the shown document by its key: true, after their
    // messages, when rows refer to it.
    bool hasDependentDocuments();
    // Adds the entry row as a line (the Add button, or Enter in the entry row's last field).
    void addLine();
    // Enter in the entry row's last field (`box`): adds the line; an empty entry row has none to
    // add, and Enter goes on past the lines instead (to the totals and Save).
    void addLineByEnter(QWidget *box);
    void takeBackLine(int row);
    virtual void HighlightFocus(QWidget *field, bool focused);

    bool eventFilter(QObject *watched, QEvent *event) override;

    QLabel *lbl_Caption = nullptr;
    QPushButton *cmd_First = nullptr, *cmd_Previous = nullptr, *cmd_Next = nullptr, *cmd_Last = nullptr;
    QPushButton *cmd_Search = nullptr, *cmd_Print = nullptr;
    QCheckBox *chk_AutoPrint = nullptr;
    QComboBox *cbo_PrintStyle = nullptr;
    QStatusBar *stb_Message = nullptr;
    QLineEdit *m_numberBox = nullptr;
    QPushButton *m_goButton = nullptr;
    QTableView *m_grid = nullptr;

private:
    void moveTo(qint64 mode);
    void applyBackDateLock();
    bool backDateLocked(const Recordset &document, bool modifyBackDate) const;
    // True, after its message, when DocumentSettings::settled says so of the shown document.
    bool refuseSettled();
    // Throws the settled refusal (docrules::Refused) when DocumentSettings::settled says so of `key`.
    void refuseIfSettled(db::Connection &c, qint64 key) const;
    void printClicked();

    DocumentSettings m_settings;
    QWidget *m_ownArea = nullptr;
    DocumentLines *m_lines = nullptr;
    QList<QWidget *> m_highlighted;
    QHash<QWidget *, QColor> m_restColours;
    QString m_preview;
    bool m_sessionChangePending = false;
};
