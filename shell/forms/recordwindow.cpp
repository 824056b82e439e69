#include "recordwindow.h"
#include "recordgate.h"

#include "activation.h"
#include "closeguard.h"
#include "db.h"
#include "formhelpers.h"
#include "ui/numberbox.h"
#include "ui/typeddates.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <functional>
#include <utility>

RecordWindow::RecordWindow(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A data window keeps its size: a fixed border, no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    shell::onActivatedAgain(this, [this] {
        if (Loaded && !m_closing)
            Activated();
    });
}

RecordWindow::~RecordWindow() = default;

// ---- rights ------------------------------------------------------------------------------

void RecordWindow::setUserRights(const QString &rights)
{
    m_rights = rights;
    m_hasRights = true;
    if (m_started && rights == QLatin1String("NOTHING")) {
        // A log-on whose login may not use the window: the entry goes with the window.
        Mode = Browse;
        closeWindowLater();
        return;
    }
    if (Loaded)
        Mode = SetMode(Mode);
}

bool RecordWindow::allowed(const QString &word) const
{
    return !m_hasRights || m_rights.contains(word);
}

shell::WriteGate recordGate(const RecordWindow &window, const QString &word, const QString &refusal)
{
    if (!window.allowed(word))
        return {};
    const QString what = word == QLatin1String("ADD NEW") ? QStringLiteral("save")
                         : word == QLatin1String("EDIT")  ? QStringLiteral("update")
                                                          : QStringLiteral("delete");
    return shell::WriteGate(window.rightsKey(),
                            refusal.isEmpty() ? QStringLiteral("You are not allowed to %1 this record.").arg(what) : refusal,
                            window.windowTitle().trimmed(), word,
                            [&window, word](db::Connection &c) { window.refuseInWrite(c, word); });
}

bool RecordWindow::allowedWhenPressed(const QString &word)
{
    Q_UNUSED(word);
    return true;
}

// ---- wiring ------------------------------------------------------------------------------

void RecordWindow::setNavigationTable(const QString &table, const QString &keyColumn)
{
    m_table = table;
    m_keyColumn = keyColumn;
}

void RecordWindow::setDependency(const QString &table, const QString &keyColumn)
{
    m_dependencyTable = table;
    m_dependencyKey = keyColumn;
}

void RecordWindow::setFrameButtons(QPushButton *newButton, QPushButton *editButton, QPushButton *deleteButton,
                                   QPushButton *closeButton)
{
    cmd_New = newButton;
    cmd_Edit = editButton;
    cmd_Delete = deleteButton;
    cmd_Close = closeButton;
    // Enter from the last field goes to Save (or Update), never to Cancel.
    setEnterOrder(this, cmd_New, {cmd_Edit, cmd_Delete, cmd_Close});
    if (cmd_New)
        connect(cmd_New, &QPushButton::clicked, this, &RecordWindow::newClicked);
    if (cmd_Edit)
        connect(cmd_Edit, &QPushButton::clicked, this, [this] { BeginEdit(); });
    if (cmd_Delete)
        connect(cmd_Delete, &QPushButton::clicked, this, [this] { DeleteRecord(); });
    if (cmd_Close)
        connect(cmd_Close, &QPushButton::clicked, this, &RecordWindow::closeClicked);
}

void RecordWindow::attachStatusBar(QStatusBar *bar)
{
    bar->setSizeGripEnabled(false);
    m_panel1 = new QLabel(bar);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    bar->addWidget(m_panel1, 1);
}

namespace {

// Runs `then` from the event loop once `w` has been painted: work queued before the paint would
// otherwise run first and hold the record back. A window not on screen (or never painted) runs
// it at once, or after a moment.
class AfterPaint : public QObject {
public:
    AfterPaint(QWidget *w, std::function<void()> then) : QObject(w), m_then(std::move(then))
    {
        w->installEventFilter(this);
        QTimer::singleShot(500, this, [this] { run(); });
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // Queued to the window itself, like every other call it waits for.
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, watched, [self = QPointer<AfterPaint>(this)] {
                if (self)
                    self->run();
            });
        return false;
    }

private:
    void run()
    {
        if (m_then)
            std::exchange(m_then, {})();
        deleteLater();
    }
    std::function<void()> m_then;
};

void afterPaint(QWidget *w, std::function<void()> then)
{
    if (w->isVisible())
        new AfterPaint(w, std::move(then));
    else
        QTimer::singleShot(0, w, std::move(then));
}

} // namespace

// ---- services ----------------------------------------------------------------------------

QString RecordWindow::statusText() const { return m_panel1 ? m_panel1->text() : QString(); }

void RecordWindow::setStatus(const QString &text)
{
    if (m_panel1)
        m_panel1->setText(text);
}

db::Connection &RecordWindow::connection() const { return gConnection(); }

void RecordWindow::reportFailure(const std::exception &e) { ShowErrorMessage(e); }

bool RecordWindow::navigate(qint64 mode, NavCounts counts)
{
    try {
        if (NavigateRecord(connection(), m_nav, m_table, m_keyColumn, mode, counts)) {
            // Quick moves share one waiting count: it counts where the window stands when it runs.
            if (m_nav.CountsPending && !m_countQueued) {
                m_countQueued = true;
                afterPaint(this, [this] {
                    m_countQueued = false;
                    countsNow();
                });
            }
            return true;
        }
        if (const QString end = NavigationEndText(mode); !end.isEmpty())
            ui::message(end, {}, ui::Icon::Information);
        return false;
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

void RecordWindow::countsNow()
{
    // A navigation meanwhile may have counted already.
    if (!m_nav.CountsPending)
        return;
    try {
        CountRecords(connection(), m_nav, m_table, m_keyColumn);
    } catch (const std::exception &e) {
        m_nav.CountsPending = false;
        reportFailure(e);
        return;
    }
    ShowCounts();
}

void RecordWindow::setLoadingText(const QString &text)
{
    m_loadingText = text;
    setStatus(text);
}

void RecordWindow::showPosition(const QString &label)
{
    setStatus(m_nav.CountsPending ? m_loadingText
                                  : label + QString::number(m_nav.RecNo) + QLatin1Char('/') + QString::number(m_nav.FilteredCount));
}

void RecordWindow::ShowCounts()
{
    // An entry begun meanwhile keeps what it shows.
    if (Mode != Browse)
        return;
    Mode = SetMode(Browse);
    ShowRecord();
}

bool RecordWindow::inTransaction(const std::function<void(db::Connection &)> &work)
{
    db::Connection &c = connection();
    try {
        // A conflict between desks undoes all of it: the whole write, rules included, runs again.
        db::writeRetried(c, [&] { work(c); });
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
    return true;
}

void RecordWindow::closeWindow()
{
    m_closing = true;
    CloseForm(this);
}

void RecordWindow::closeWindowLater()
{
    m_closing = true;
    QTimer::singleShot(0, this, [this] { CloseForm(this); });
}

// ---- first activation and activation ------------------------------------------------------

void RecordWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        start();
    }
}

void RecordWindow::start()
{
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    keepWholeCharacters(this);
    captionKeysReachHiddenPages(this);
    if (!m_hasRights && !shell::grantOpen(this)) {
        closeWindowLater();
        return;
    }
    if (!m_checked && !StartChecks()) {
        closeWindowLater();
        return;
    }
    FirstLoad();
    Loaded = true;
}

bool RecordWindow::readyToOpen()
{
    m_checked = StartChecks();
    return m_checked;
}

void RecordWindow::FirstLoad()
{
    SetBaseQuery();
    navigate(nav::Newest);
    Mode = SetMode(Browse);
    SetFieldState(1);
    ShowRecord();
    focusIfEnabled(cmd_New);
}

void RecordWindow::Activated()
{
    focusIfEnabled(cmd_New);
}

// ---- modes -------------------------------------------------------------------------------

int RecordWindow::SetMode(int mode)
{
    auto enable = [](QPushButton *b, bool on) {
        if (b)
            b->setEnabled(on);
    };
    auto caption = [](QPushButton *b, const QString &text) {
        if (b)
            b->setText(text);
    };
    if (mode == Edit && Mode != Edit)
        m_readRow = m_nav.Rs;       // what the update may write over
    switch (mode) {
    case Browse: {
        const bool any = hasRecords();
        enable(cmd_Edit, any && allowed(QStringLiteral("EDIT")));
        enable(cmd_Delete, any && allowed(QStringLiteral("DELETE")));
        enable(cmd_New, allowed(QStringLiteral("ADD NEW")));
        enable(cmd_Close, true);
        caption(cmd_New, QStringLiteral("&New"));
        caption(cmd_Close, QStringLiteral("&Close"));
        break;
    }
    case Edit:
    case New:
        enable(cmd_Edit, false);
        enable(cmd_Delete, false);
        // Update follows the right to edit, Save the right to add.
        enable(cmd_New, allowed(mode == Edit ? QStringLiteral("EDIT") : QStringLiteral("ADD NEW")));
        caption(cmd_New, mode == Edit ? QStringLiteral("&Update") : QStringLiteral("&Save"));
        caption(cmd_Close, QStringLiteral("&Cancel"));
        break;
    default:
        break;
    }
    return mode;
}

void RecordWindow::newClicked()
{
    switch (Mode) {
    case Browse:
        if (allowed(QStringLiteral("ADD NEW")))
            BeginNew();
        break;
    case New: SaveNewRecord(); break;
    case Edit: UpdateRecord(); break;
    default: break;
    }
}

// ---- new, edit, delete -------------------------------------------------------------------

void RecordWindow::BeginNew()
{
    Mode = SetMode(New);
    countsNow();            // the new record's position text needs the counts of the list
    SetFieldState(0);
    SetFieldState(2);
    focusIfEnabled(firstField());
}

void RecordWindow::SaveNewRecord()
{
    const shell::WriteGate gate = recordGate(*this, QStringLiteral("ADD NEW"));
    if (!gate || !allowedWhenPressed(QStringLiteral("ADD NEW")) || !ui::numberBoxesPlain(this) || !ui::typedDatesRead(this) || !ValidateNew())
        return;
    qint64 key = 0;
    bool changedElsewhere = false;
    if (!inTransaction([&](db::Connection &c) {
            try {
                key = writeNew(c);
            } catch (const db::RowChanged &) {
                changedElsewhere = true;
                // A new entry is never emptied: what it looked up shows again beside what was typed.
                throw db::RowChanged(QStringLiteral("What this entry looked up was changed on another workstation after you opened "
                                                    "it, so nothing has been saved. The entry now shows it as it was saved there "
                                                    "and keeps the rest of what you typed; please check it and press Save again."));
            }
        })) {
        // Nothing written; the entry stays as typed, but for what it read that changed meanwhile.
        if (changedElsewhere)
            showChangedSinceRead();
        return;
    }
    afterSave(key, true);
}

bool RecordWindow::ConfirmEdit()
{
    if (m_nav.Rs.rowCount() == 0) {
        ui::message(QStringLiteral("Please Select The Proper Record."), m_texts.noRecordTitle, ui::Icon::Information,
                    QMessageBox::Ok, this);
        return false;
    }
    return ui::message(QStringLiteral("Are you sure you want to Edit this Record..."), m_texts.editTitle,
                       ui::Icon::Information, QMessageBox::Yes | QMessageBox::No, this)
        == QMessageBox::Yes;
}

void RecordWindow::BeginEdit()
{
    if (!allowed(QStringLiteral("EDIT")) || !ConfirmEdit())
        return;
    Mode = SetMode(Edit);
    SetFieldState(0);
    focusIfEnabled(firstField());
}

void RecordWindow::UpdateRecord()
{
    const shell::WriteGate gate = recordGate(*this, QStringLiteral("EDIT"));
    if (!gate || !allowedWhenPressed(QStringLiteral("EDIT")) || !ui::numberBoxesPlain(this) || !ui::typedDatesRead(this) || !ValidateUpdate())
        return;
    const qint64 key = m_nav.CurID;
    // writeUpdate may check rows of its own as read; refused, the entry stays as typed, to be saved again.
    if (!writeAsRead(key, m_readRow, [&](db::Connection &c) { writeUpdate(c, key); }))
        return;
    afterSave(key, false);
}

bool RecordWindow::writeAsRead(qint64 key, const Recordset &read, const std::function<void(db::Connection &)> &write,
                               const std::function<void(db::Connection &)> &judgeHeld)
{
    bool changedElsewhere = false;
    if (inTransaction([&](db::Connection &c) {
            try {
                holdBeforeRecord(c, key);
                if (judgeHeld) {
                    if (!m_table.isEmpty())
                        db::holdRow(c, m_table, m_keyColumn, key);
                    judgeHeld(c);
                }
                if (!m_table.isEmpty())
                    db::checkRowAsRead(c, m_table, m_keyColumn, key, read);
                write(c);
            } catch (const db::RowChanged &) {
                changedElsewhere = true;
                throw;
            }
        }))
        return true;
    // Changed on another desk meanwhile: the message was shown; the record as it now is.
    if (changedElsewhere)
        showChangedElsewhere(key);
    // Deleted on another desk meanwhile: the list as it now is.
    else if (recordGone(key))
        afterDelete(key);
    return false;
}

bool RecordWindow::recordGone(qint64 key)
{
    try {
        db::Connection &c = connection();
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(c.quoteName(m_table), c.quoteName(m_keyColumn)),
                        {key}, 0).toLongLong() == 0;
    } catch (const std::exception &) {
        return false;       // unknown (the server may be away): keep the entry
    }
}

void RecordWindow::afterSave(qint64 key, bool inserted)
{
    Q_UNUSED(inserted);
    showStored(key);
}

void RecordWindow::showStored(qint64 key)
{
    navigate(key);          // the record as stored, by its key
    Mode = SetMode(Browse);
    SetFieldState(1);
    ShowRecord();
}

bool RecordWindow::ConfirmDelete()
{
    // No is the safe answer: anything but Yes keeps the record.
    return ui::message(QStringLiteral("Are you sure you want to Delete this Record..."), QStringLiteral("Delete Confirmation"),
                       ui::Icon::Critical, QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No)
        == QMessageBox::Yes;
}

void RecordWindow::refuseDelete(db::Connection &c, qint64 key)
{
    refuseDependentRecords(c, m_dependencyTable.isEmpty() ? m_table : m_dependencyTable,
                           m_dependencyKey.isEmpty() ? m_keyColumn : m_dependencyKey, QString::number(key));
}

bool RecordWindow::deleteAllowed(qint64 key)
{
    try {
        refuseDelete(connection(), key);
        return true;
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

void RecordWindow::writeDelete(db::Connection &c, qint64 key)
{
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.quoteName(m_table), c.quoteName(m_keyColumn)), {key});
}

void RecordWindow::DeleteRecord()
{
    const qint64 deleted = m_nav.CurID;
    const shell::WriteGate gate = recordGate(*this, QStringLiteral("DELETE"));
    if (!gate || !allowedWhenPressed(QStringLiteral("DELETE")) || !deleteAllowed(deleted) || !ConfirmDelete())
        return;
    // Deleted as shown: a row changed on another desk since is shown as it now is, not deleted.
    // What refers to the row is judged first, on every row it deletes held: a dependent saved
    // meanwhile may change the row too (a check-out closes its check-in), and it is what the
    // clerk is told.
    if (!writeAsRead(deleted, m_nav.Rs, [&](db::Connection &c) { writeDelete(c, deleted); },
                     [&](db::Connection &c) {
                         holdRowsDeletedWith(c, deleted);
                         refuseDelete(c, deleted);
                     }))
        return;
    afterDelete(deleted);
}

void RecordWindow::afterDelete(qint64 deletedKey)
{
    // The previous record, the next one when it was the first, the newest (if any) when it was the only one.
    navigate(deletedKey > m_nav.MinID ? qint64(nav::Previous)
             : deletedKey >= m_nav.MaxID ? qint64(nav::Newest)
                                         : qint64(nav::Next));
    Mode = SetMode(Browse);
    ShowRecord();
}

// ---- close and cancel --------------------------------------------------------------------

void RecordWindow::closeClicked()
{
    if (Mode == Browse) {
        closeWindow();
        return;
    }
    if (Mode == Edit || Mode == New)
        CancelEntry();
}

bool RecordWindow::ConfirmCancel()
{
    // No by default: one Enter too many never discards the entry.
    return ui::message(m_texts.cancelQuestion, m_texts.cancelTitle, m_texts.cancelIcon, QMessageBox::Yes | QMessageBox::No,
                       this, QMessageBox::No)
        == QMessageBox::Yes;
}

void RecordWindow::CancelEntry()
{
    if (!ConfirmCancel())
        return;
    Mode = SetMode(Browse);
    SetFieldState(1);
    ShowRecord();           // the record as stored; what was typed is dropped
    focusIfEnabled(cmd_New);
}

bool RecordWindow::canClose()
{
    return shell::closeAllowedInMode(Mode == Browse, this, m_texts.closeRefusalTitle);
}

void RecordWindow::closeEvent(QCloseEvent *event)
{
    if (!canClose()) {
        m_closing = false;
        event->ignore();
        return;
    }
    m_closing = true;
    QWidget::closeEvent(event);
}

bool RecordWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_escCloses && isEscapeOutsideList(watched, event)) {
        if (cmd_Close && cmd_Close->isEnabled())
            closeClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
