#pragma once
// The record window: the frame every data window of the system shares (master-data windows,
// the guest register, the opening-balance and transfer windows, and the document and report
// templates). It owns what is the same everywhere, and a window overrides only its roles:
//
//  - Rights: the rights text of one menu key (setRightsKey). A login with "NOTHING" for it
//    cannot open the window (shell::grantOpen says so), and an open one closes when a later
//    log-on hands it "NOTHING". allowed("EDIT") and so on test the words. In browse mode New
//    follows "ADD NEW", Edit "EDIT", Delete "DELETE"; in new mode Save follows "ADD NEW" and in
//    edit mode Update follows "EDIT", and the save paths check the same words again: Save,
//    Update and Delete, when pressed, pass the write gate (recordgate.h), which reads the login's
//    rights for the key as they are now: another desk may have cut them or discontinued the login.
//  - Modes: Browse, Edit, New, kept in Mode and set only through SetMode (which returns the
//    mode it set and enables the frame buttons by mode and rights).
//  - First activation: at the first show the rights are read (unless handed over), then
//    StartChecks (false closes the window; it has said why), then FirstLoad, then Loaded is set.
//  - Activation: Activated runs whenever the window becomes the active child window of the
//    work area again after another child window was active. Message boxes, pick lists and
//    other programs taking the focus for a while do not run it.
//  - Esc and Close: with setEscapeClicksClose, Esc anywhere in the window acts as the close
//    button. The close button closes in browse mode and cancels an entry (CancelEntry) in the
//    others; a window holding an entry refuses to close (canClose).
//  - Navigation: setNavigationTable names the table and key; navigate() moves m_nav and shows
//    a failure without changing anything. Every move shows its record first: the counts (RecNo,
//    FilteredCount, TotalCount) follow from the event loop, at most one count waiting for
//    wherever the window then stands, then ShowCounts runs. showPosition writes "Record:n/m"
//    once they are known and the loading text until then; countsNow fills them for whatever
//    needs them at once (New counts before it shows the new record's number).
//  - Save, update, delete: SaveNewRecord, UpdateRecord and DeleteRecord validate, then run the
//    writing hook (writeNew, writeUpdate, writeDelete) inside one transaction, run again from its
//    start when the server undid it for a conflict between desks (the hooks only write). On any
//    failure the transaction rolls back, the error is shown, and the mode and the typed entry stay.
//    After the commit afterSave / afterDelete bring the window back to browse mode.
//  - Lost updates: Update writes only over the row as the window read it (the record shown when
//    the edit began, every column its query read). A row another desk changed meanwhile is not
//    written: the window says so and shows the record as it now is (showStored), in browse mode.
//    writeUpdate may check further rows of its own as read the same way (db::RowChanged).
//  - Status panel: attachStatusBar puts the panel "Panel1" into a status bar; setStatus writes it.
#include "closeguard.h"
#include "msgbox.h"
#include "navigator.h"
#include "windowhelpers.h"
#include "windowrights.h"

#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;
class QLabel;
class QStatusBar;
namespace db { class Connection; }
namespace shell { class WriteGate; }

class RecordWindow : public QWidget, public shell::CloseGuard, public shell::RightsGuard, public shell::OpenCheck {
    Q_OBJECT
public:
    enum { Browse = 0, Edit = 1, New = 2 };

    explicit RecordWindow(QWidget *parent = nullptr);
    ~RecordWindow() override;

    // Rights (see above). Rights handed over before the first show are not read again.
    QString rightsKey() const override { return m_rightsKey; }
    void setUserRights(const QString &rights) override;
    QString userRights() const { return m_rights; }
    // The word is in the rights text (as written, letter case included); a window that was
    // given no rights (it has no key) allows everything.
    bool allowed(const QString &word) const;
    friend shell::WriteGate recordGate(const RecordWindow &window, const QString &word, const QString &refusal);

    int mode() const { return Mode; }
    bool isLoaded() const { return Loaded; }
    const NavState &navigation() const { return m_nav; }
    QString statusText() const;
    bool canClose() override;
    // StartChecks before the first show (the shell asks); passed ones are not run again.
    bool readyToOpen() override;

protected:
    // Texts of the frame's own questions; windows change the few that differ.
    struct FrameTexts {
        QString closeRefusalTitle;                                     // title of "Current Entry Must be Save or Cancel ? "
        QString noRecordTitle = QStringLiteral("Edit Validation");    // Edit with no record shown
        QString editTitle;                                             // title of the edit question
        QString cancelQuestion = QStringLiteral("Cancel the Current Voucher???");
        QString cancelTitle = QStringLiteral("Voucher Cancellation");
        ui::Icon cancelIcon = ui::Icon::Question;
    };

    // ---- wiring, from the window's constructor ----
    void setRightsKey(const QString &key) { m_rightsKey = key; }
    void setNavigationTable(const QString &table, const QString &keyColumn);
    // The table and key the delete guard (TableRelationships) checks; default: the navigation's.
    void setDependency(const QString &table, const QString &keyColumn);
    // The frame's buttons (any may be null). New is also Save and Update, Close also Cancel;
    // the frame connects their clicks to its roles.
    void setFrameButtons(QPushButton *newButton, QPushButton *editButton, QPushButton *deleteButton,
                         QPushButton *closeButton);
    void setEscapeClicksClose(bool on) { m_escCloses = on; }
    // Puts the status panel "Panel1" into the bar.
    void attachStatusBar(QStatusBar *bar);
    FrameTexts &frameTexts() { return m_texts; }

    // ---- services ----
    void setStatus(const QString &text);
    db::Connection &connection() const;
    // Moves to a record (mode as NavigateRecord takes it); false when not, with the reason shown
    // ("You are at the First Record..." and the like, or the failed statement).
    // The counts follow once the current event is done (then ShowCounts); NavCounts::Now counts
    // before returning.
    bool navigate(qint64 mode, NavCounts counts = NavCounts::Later);
    // Fills the counts of the record shown now if they are still pending (then ShowCounts).
    void countsNow();
    // The status text while the counts are pending; shown at once.
    void setLoadingText(const QString &text);
    // `label` followed by "n/m" (RecNo/FilteredCount), or the loading text while the counts are pending.
    void showPosition(const QString &label);
    // Runs the work in one transaction and commits; on failure rolls back, shows the error and
    // returns false. One the server undid for a conflict between desks runs again from its start
    // (db::writeRetried): the work writes to the database only, and may run more than once.
    bool inTransaction(const std::function<void(db::Connection &)> &work);
    void reportFailure(const std::exception &e);
    // Closes the window (its sub-window in the work area), now or once the current event is done.
    void closeWindow();
    void closeWindowLater();

    // ---- roles ----
    virtual bool StartChecks() { return true; }
    virtual void FirstLoad();                    // default: base query, newest record, browse mode
    virtual void Activated();                    // default: focus on New (Save or Update in an entry)
    virtual void SetBaseQuery() {}
    virtual int SetMode(int mode);
    virtual void SetFieldState(int state) { Q_UNUSED(state); }   // 0 open for entry, 1 lock, 2 clear
    virtual void ShowRecord() {}
    virtual bool hasRecords() const { return m_nav.AnyRecord; }   // known before the counts
    // The counts of a later navigation have arrived. Default, in browse mode: SetMode and ShowRecord again.
    virtual void ShowCounts();
    virtual void BeginNew();
    // Save and Update check the window's number boxes whole (ui::numberBoxesPlain) before its own checks.
    virtual void SaveNewRecord();
    virtual bool ValidateNew() { return ValidateEntry(); }
    virtual void BeginEdit();
    virtual bool ConfirmEdit();
    virtual void UpdateRecord();
    virtual bool ValidateUpdate() { return ValidateEntry(); }
    virtual bool ValidateEntry() { return true; }
    virtual bool ConfirmDelete();
    virtual void DeleteRecord();
    virtual bool ConfirmCancel();
    virtual void CancelEntry();                  // Close in new or edit mode
    virtual QWidget *firstField() const { return nullptr; }   // focus at New and Edit

    // ---- hooks of the save paths ----
    // When Save, Update or Delete ("ADD NEW", "EDIT", "DELETE") is pressed and its write gate has
    // opened (recordgate.h: the window allows the word, and so do the login's rights for the key as
    // read now): the window's checks of the moment (default: none); false after saying why.
    virtual bool allowedWhenPressed(const QString &word);
    // The same checks made again by the write gate inside the write's transaction, right after it
    // begins (a question may have stood open since the press): throws the refusal. Default: none.
    virtual void refuseInWrite(db::Connection &c, const QString &word) const { Q_UNUSED(c); Q_UNUSED(word); }
    // Inside the saving transaction: write the entry, return the new record's key. The three
    // write to the database only (a conflict between desks runs them again); the window changes after.
    virtual qint64 writeNew(db::Connection &c) { Q_UNUSED(c); return 0; }
    // A new entry refused because a row it read changed on another desk (the message was shown):
    // shows that row as it now is, the rest of the entry as typed.
    virtual void showChangedSinceRead() {}
    // An update or a delete refused as changed on another desk since it was read: the record as it now is.
    virtual void showChangedElsewhere(qint64 key) { showStored(key); }
    virtual void writeUpdate(db::Connection &c, qint64 key) { Q_UNUSED(c); Q_UNUSED(key); }
    // Inside the updating or deleting transaction, before the record's row is checked and held:
    // rows other writers take before it (default: none), so that desks lock them in one order.
    virtual void holdBeforeRecord(db::Connection &c, qint64 key) { Q_UNUSED(c); Q_UNUSED(key); }
    // What keeps the record from being deleted: throws the refusal (docrules::Refused) with its
    // message. Asked before the question, and again inside the deleting transaction on the
    // record's row held until the commit, so that a dependent saved on another desk while the
    // question was open refuses the delete with the same message.
    // Default: the TableRelationships rules of the dependency table.
    virtual void refuseDelete(db::Connection &c, qint64 key);
    // Inside the deleting transaction, once the record's row is held and before what refers to it
    // is judged: the other rows the delete removes with the record, each held until the commit and
    // checked unchanged since the window showed it (throws db::RowChanged or db::Error), so that a
    // writer holding one of them is waited for and then seen. Default: none.
    virtual void holdRowsDeletedWith(db::Connection &c, qint64 key) { Q_UNUSED(c); Q_UNUSED(key); }
    // Inside the deleting transaction. Default: deletes the row of the navigation table.
    virtual void writeDelete(db::Connection &c, qint64 key);
    // After the commit. Defaults: show the record saved (by its key), or the neighbour of the one
    // deleted, in browse mode.
    virtual void afterSave(qint64 key, bool inserted);
    // The record of the key as stored, in browse mode (afterSave's default, and what an update
    // refused for a row changed elsewhere shows).
    virtual void showStored(qint64 key);
    bool recordGone(qint64 key);                 // the table holds no row of the key
    // An update's or a delete's transaction: the record's row held (after holdBeforeRecord),
    // `judgeHeld` (when given) on it, the row checked unchanged since `read`, then `write`. False
    // when refused, the refusal shown; a row changed on another desk is shown as it now is, one
    // deleted there leaves the list as it is.
    bool writeAsRead(qint64 key, const Recordset &read, const std::function<void(db::Connection &)> &write,
                     const std::function<void(db::Connection &)> &judgeHeld = {});
    virtual void afterDelete(qint64 deletedKey);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The frame's buttons, as setFrameButtons gave them.
    QPushButton *cmd_New = nullptr;
    QPushButton *cmd_Edit = nullptr;
    QPushButton *cmd_Delete = nullptr;
    QPushButton *cmd_Close = nullptr;

    int Mode = Browse;
    bool Loaded = false;
    NavState m_nav;

private:
    bool deleteAllowed(qint64 key);     // refuseDelete before the question, its refusal shown
    Recordset m_readRow;            // the record as read when the edit began
    void newClicked();
    void closeClicked();
    void start();

    QString m_rightsKey;
    QString m_rights;
    bool m_hasRights = false;
    QString m_table, m_keyColumn, m_dependencyTable, m_dependencyKey;
    FrameTexts m_texts;
    QLabel *m_panel1 = nullptr;
    QString m_loadingText;
    bool m_countQueued = false;     // a count waits in the event loop
    bool m_started = false;
    bool m_checked = false;         // StartChecks passed before the first show
    bool m_escCloses = false;
    bool m_closing = false;
};
