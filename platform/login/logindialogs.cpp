/*
 * Builds and runs the dialogs for logging in, setting up the first administrator, changing or
 * resetting passwords, and keeping logins and login-type rights. Small helpers at the top give
 * them common boxes, buttons, Enter handling and error reporting; the dialogs check input and
 * leave the database work to KelvoSecurity and logins. Dialogs that live on between uses are
 * brought up to date by prepare() or refresh() before being shown. Administrator actions first
 * make an AdministratorPass and keep it until their write is done. In the rights grid, m_filling
 * tells the code's own changes from the user's.
 */
#include "logindialogs.h"

#include "core/db.h"
#include "core/writepass.h"
#include "encodedtext.h"
#include "kelvosecurity.h"
#include "msgbox.h"

#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

namespace {

QLineEdit *lineEdit(QWidget *parent, const char *name, bool secret, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (secret)
        e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(maxLength);
    return e;
}

// A new password typed twice: on an empty one or a mismatch it says so, moves the focus there
// and returns false.
bool typedTwice(QLineEdit *password, QLineEdit *confirm, const QString &emptyText, const QString &mismatchText,
                const QString &title)
{
    // The text is not trimmed, so a password of blanks counts as typed. After a mismatch the
    // confirmation alone is cleared and the first entry stays.
    if (password->text().isEmpty()) {
        ui::message(emptyText, title, ui::Icon::Information);
        password->setFocus();
        return false;
    }
    if (password->text() != confirm->text()) {
        ui::message(mismatchText, title, ui::Icon::Information);
        confirm->clear();
        confirm->setFocus();
        return false;
    }
    return true;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Qt makes buttons in a dialog auto-default, and Enter could then press one of them. Turning
    // that off leaves Enter to the button set as default, if there is one.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

// The frame of the small login dialogs: an optional text, the form, and OK (the default) and
// Cancel (rejects); returns OK for the caller to connect.
QPushButton *layOutDialog(QDialog *d, QFormLayout *form, QWidget *intro = nullptr)
{
    auto *ok = button(d, "cmd_OK", QDialog::tr("&OK"));
    auto *cancel = button(d, "cmd_Cancel", QDialog::tr("&Cancel"));
    ok->setDefault(true);
    auto *layout = new QVBoxLayout(d);
    if (intro)
        layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(buttonRow({ok, cancel}));
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return ok;
}

// Enter in a box of a password form moves to the next box; only in the last one does it press
// OK, so a password is never checked against a confirmation not yet typed.
class EnterMovesOn : public QObject {
public:
    // The dialog owns the filter as its parent, so callers create it with new and keep no pointer.
    EnterMovesOn(QDialog *d, const QList<QLineEdit *> &boxes) : QObject(d), m_boxes(boxes)
    {
        for (QLineEdit *b : boxes)
            b->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *ke = static_cast<QKeyEvent *>(event);
        // The Enter key of the number pad arrives with KeypadModifier, so that one is ignored in
        // the test. Enter with Ctrl, Shift or Alt is not handled here.
        if ((ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) || (ke->modifiers() & ~Qt::KeypadModifier))
            return false;
        // With three boxes, Enter in box 0 goes to box 1. In box 2 the next index, 3, is past the
        // end, so the key passes on and presses the default OK.
        const int at = int(m_boxes.indexOf(static_cast<QLineEdit *>(watched)));
        if (at < 0 || at + 1 >= m_boxes.size())
            return false;
        m_boxes.at(at + 1)->setFocus(Qt::TabFocusReason);
        m_boxes.at(at + 1)->selectAll();
        return true;
    }

private:
    QList<QLineEdit *> m_boxes;
};

// A database failure inside a window: reported, the window stays as it was.
template <typename F> bool guarded(F &&f)
{
    // Catches db::Error alone; other exceptions go on to the caller. False means the failure has
    // already been shown, so callers need not report it again.
    try {
        f();
        return true;
    } catch (const db::Error &e) {
        ui::dbError(e);
        return false;
    }
}

const int kPasswordMax = 150;

QString usersRefusal() { return QDialog::tr("Only an administrator can see and change the logins."); }
QString groupsRefusal() { return QDialog::tr("Only an administrator can see and change the rights of the login types."); }

// The pass of an administrator's press in these windows, as the program's write gate makes one:
// "administrator" is read when pressed (a login no longer one is told `refusal` under `title`)
// and decided again inside the write, on the login's row held there, so that a login
// discontinued, given other rights or deleted on another desk while a dialog stands open between
// the press and the write writes nothing.
class AdministratorPass {
public:
    AdministratorPass(KelvoSecurity &sec, const QString &refusal, const QString &title)
    {
        // m_pass stays empty when the login is no administrator now, and the refusal has then been
        // shown. Callers test the object and stop when it is false.
        db::Connection *c = sec.Connection();
        if (!c || !sec.isAdministrator()) {
            ui::message(refusal, title, ui::Icon::Warning);
            return;
        }
        // The lambda runs later, inside the write, so it keeps copies instead of references. The
        // login is fixed at the press.
        m_pass.emplace(*c, [login = sec.LoginID(), refusal, title](db::Connection &conn) {
            logins::refuseUnlessHeldAdministrator(conn, login, refusal, title);
        });
    }
    explicit operator bool() const { return m_pass.has_value(); }

private:
    // The pass ends with this object, so callers hold it in a local variable up to the end of the
    // write.
    std::optional<db::WritePass> m_pass;
};

} // namespace

// ---------------------------------------------------------------- login

LoginDialog::LoginDialog(KelvoSecurity &sec) : m_sec(sec)
{
    setObjectName(QStringLiteral("frm_Login"));
    setWindowTitle(tr("Login"));
    m_server = new QLabel(this);
    m_server->setObjectName(QStringLiteral("lbl_Server"));
    m_name = lineEdit(this, "txt_LoginName", false, 50);
    m_password = lineEdit(this, "txt_Password", true, kPasswordMax);
    auto *form = new QFormLayout;
    form->addRow(tr("Server :"), m_server);
    form->addRow(tr("Login Name :"), m_name);
    form->addRow(tr("Password :"), m_password);
    auto *ok = layOutDialog(this, form);
    // Enter in the boxes is handled by them alone: a default button would make one Enter a
    // second attempt (a second box and a second failure counted).
    ok->setDefault(false);
    connect(m_name, &QLineEdit::returnPressed, m_password, qOverload<>(&QWidget::setFocus));
    connect(m_password, &QLineEdit::returnPressed, this, &LoginDialog::tryLogin);
    connect(ok, &QPushButton::clicked, this, &LoginDialog::tryLogin);
}

void LoginDialog::prepare()
{
    setWindowTitle(m_sec.AppTitle().isEmpty() ? tr("Login") : m_sec.AppTitle() + tr(" - Login"));
    m_server->setText(m_sec.ServerName());
    m_password->clear();
    // The next login starts at the name: the previous one is selected, so typing replaces it.
    m_name->selectAll();
    m_name->setFocus();
}

void LoginDialog::waitForFileCheck()
{
    // The whole-file check can take seconds on a large file: the window keeps painting, typing waits.
    db::Connection *c = m_sec.Connection();
    if (!c || !c->fileCheckRunning())
        return;
    QEventLoop loop;
    QTimer poll;
    // The lambda refers to locals of this function, which holds because exec returns before they
    // go. Polling every 20 ms ends the wait soon after the check.
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!c->fileCheckRunning())
            loop.quit();
    });
    poll.start(20);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// There are three endings: a database error is shown by guarded and the dialog stays with the
// typed password; a refused login shows its reason and empties the password; a good one tells
// KelvoSecurity and closes.
void LoginDialog::tryLogin()
{
    QString why;
    bool ok = false;
    if (!guarded([&] {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);   // the password check takes a while
            // Restores the cursor on an exception too, and does so before guarded shows its error
            // box, since the stack unwinds first.
            const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
            waitForFileCheck();
            ok = m_sec.Authenticate(m_name->text(), m_password->text(), &why);
        }))
        return;
    m_password->clear();
    if (!ok) {
        ui::message(why, tr("Login"), ui::Icon::Warning, QMessageBox::Ok, this);
        m_password->setFocus();
        return;
    }
    // Comes before accept: at start-up it shows the main window, and Qt by default ends the
    // program when the last visible window closes.
    m_sec.loginAccepted();
    accept();
}

void LoginDialog::reject()
{
    // Escape and the window's close button also end here, so they give the login up just as Cancel
    // does.
    m_password->clear();
    QDialog::reject();
    m_sec.loginRejected();
}

// ---------------------------------------------------------------- first administrator

AdminSetupDialog::AdminSetupDialog()
{
    setObjectName(QStringLiteral("frm_FirstAdministrator"));
    setWindowTitle(tr("Administrator"));
    auto *intro = new QLabel(tr("This database has no logins yet.\n"
                                "Choose the administrator's login name and password."), this);
    m_name = lineEdit(this, "txt_LoginName", false, 50);
    m_password = lineEdit(this, "txt_Password", true, kPasswordMax);
    m_confirm = lineEdit(this, "txt_ConfirmPassword", true, kPasswordMax);
    auto *form = new QFormLayout;
    form->addRow(tr("Login Name :"), m_name);
    form->addRow(tr("Password :"), m_password);
    form->addRow(tr("Password again :"), m_confirm);
    auto *ok = layOutDialog(this, form, intro);
    new EnterMovesOn(this, {m_name, m_password, m_confirm});
    connect(ok, &QPushButton::clicked, this, &AdminSetupDialog::check);
}

// Blanks around the name are dropped, both for the empty check and for what createAdministrator
// receives; the password is taken exactly as typed.
QString AdminSetupDialog::loginName() const { return m_name->text().trimmed(); }
QString AdminSetupDialog::password() const { return m_password->text(); }

void AdminSetupDialog::check()
{
    const QString title = tr("Administrator");
    if (loginName().isEmpty()) {
        ui::message(tr("Please enter the administrator's login name."), title, ui::Icon::Information);
        m_name->setFocus();
    } else if (typedTwice(m_password, m_confirm, tr("Please enter the administrator's password."),
                          tr("The password and its confirmation do not match."), title)) {
        accept();
    }
}

// ---------------------------------------------------------------- change password

ChangePasswordDialog::ChangePasswordDialog(KelvoSecurity &sec) : m_sec(sec)
{
    setObjectName(QStringLiteral("frm_ChangePassword"));
    setWindowTitle(tr("Change Password"));
    m_old = lineEdit(this, "txt_OldPassword", true, kPasswordMax);
    m_new = lineEdit(this, "txt_NewPassword", true, kPasswordMax);
    m_confirm = lineEdit(this, "txt_ConfirmPassword", true, kPasswordMax);
    auto *form = new QFormLayout;
    form->addRow(tr("Old Password :"), m_old);
    form->addRow(tr("New Password :"), m_new);
    form->addRow(tr("New Password again :"), m_confirm);
    auto *ok = layOutDialog(this, form);
    new EnterMovesOn(this, {m_old, m_new, m_confirm});
    connect(ok, &QPushButton::clicked, this, &ChangePasswordDialog::change);
}

void ChangePasswordDialog::prepare()
{
    // Runs before the dialog is shown and again after a change or a discontinued login, so the
    // reused boxes do not keep typed passwords meanwhile.
    m_old->clear();
    m_new->clear();
    m_confirm->clear();
    m_old->setFocus();
}

void ChangePasswordDialog::change()
{
    const db::WritePass pass;       // the login's own password, checked by the change itself
    const QString title = tr("Change Password");
    if (!typedTwice(m_new, m_confirm, tr("Please enter the new password."),
                    tr("The new password and its confirmation do not match."), title))
        return;
    // Starts as a refusal, so nothing but an answer from changePassword can lead to success.
    logins::Outcome outcome = logins::Outcome::Refused;
    // Without a connection or a login (ID 0) this returns silently. The order matters: the lambda
    // uses the connection that the first test has found.
    if (!m_sec.Connection() || m_sec.LoginID() == 0
        || !guarded([&] { outcome = logins::changePassword(*m_sec.Connection(), m_sec.LoginID(), m_old->text(), m_new->text()); }))
        return;
    // Retyping cannot help a discontinued login, so the dialog closes. Any other outcome but Ok is
    // reported as a wrong old password and leaves the dialog open with the new one kept.
    if (outcome == logins::Outcome::Discontinued) {
        ui::message(tr("This login has been discontinued."), title, ui::Icon::Warning);
        prepare();
        reject();
        return;
    }
    if (outcome != logins::Outcome::Ok) {
        ui::message(tr("The old password is not correct."), title, ui::Icon::Warning);
        m_old->clear();
        m_old->setFocus();
        return;
    }
    ui::message(tr("Your password has been changed."), title, ui::Icon::Information);
    prepare();
    accept();
}

// ---------------------------------------------------------------- reset password

ResetPasswordDialog::ResetPasswordDialog(const QString &loginName, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_ResetPassword"));
    setWindowTitle(tr("Reset Password - %1").arg(loginName));
    m_new = lineEdit(this, "txt_NewPassword", true, kPasswordMax);
    m_confirm = lineEdit(this, "txt_ConfirmPassword", true, kPasswordMax);
    auto *form = new QFormLayout;
    form->addRow(tr("New Password :"), m_new);
    form->addRow(tr("New Password again :"), m_confirm);
    auto *ok = layOutDialog(this, form);
    connect(ok, &QPushButton::clicked, this, &ResetPasswordDialog::check);
}

QString ResetPasswordDialog::password() const { return m_new->text(); }

void ResetPasswordDialog::check()
{
    const QString title = tr("Reset Password");
    if (typedTwice(m_new, m_confirm, tr("Please enter the new password."),
                   tr("The new password and its confirmation do not match."), title))
        accept();
}

// ---------------------------------------------------------------- users

UsersDialog::UsersDialog(KelvoSecurity &sec) : m_sec(sec)
{
    setObjectName(QStringLiteral("frm_Users"));
    setWindowTitle(tr("Users"));
    resize(620, 380);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lbl_Note"));
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("grd_Logins"));
    m_grid->setHorizontalHeaderLabels({tr("Code"), tr("Login Name"), tr("Employee"), tr("Login Type"), tr("Discontinued")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_reset = button(this, "cmd_ResetPassword", tr("&Reset Password"));
    m_discontinue = button(this, "cmd_Discontinue", tr("&Discontinue"));
    auto *close = button(this, "cmd_Close", tr("&Close"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_note);
    layout->addWidget(m_grid);
    layout->addLayout(buttonRow({m_reset, m_discontinue, close}));
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &UsersDialog::selectionChanged);
    connect(m_reset, &QPushButton::clicked, this, &UsersDialog::resetPassword);
    connect(m_discontinue, &QPushButton::clicked, this, &UsersDialog::toggleDiscontinue);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void UsersDialog::refresh()
{
    // Remembered by login code, not by row, because the rows are rebuilt and may move. It must be
    // read before the grid is emptied.
    const qint32 keep = selectedLogin();
    m_grid->setRowCount(0);
    const bool admin = m_sec.isAdministrator();
    m_note->setText(admin ? QString() : usersRefusal());
    m_note->setVisible(!admin);
    QList<logins::LoginRow> rows;
    if (admin && m_sec.Connection())
        guarded([&] { rows = logins::listLogins(*m_sec.Connection()); });
    for (const auto &r : rows) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        const QStringList cells{QString::number(r.loginId), r.loginName, r.employeeName, r.loginType,
                                r.discontinued ? tr("Yes") : QString()};
        for (int col = 0; col < cells.size(); ++col) {
            auto *item = new QTableWidgetItem(cells[col]);
            if (col == 0)
                item->setData(Qt::UserRole, r.loginId);
            m_grid->setItem(row, col, item);
        }
        if (r.loginId == keep)
            m_grid->selectRow(row);
    }
    // The former login may be gone; the first row is then taken, so the buttons have something to
    // act on.
    if (m_grid->rowCount() > 0 && m_grid->selectedItems().isEmpty())
        m_grid->selectRow(0);
    // Called directly too, since with no rows a selection signal need not come and the buttons
    // must still be disabled.
    selectionChanged();
}

qint32 UsersDialog::selectedLogin() const
{
    const int row = m_grid->currentRow();
    // A grid can have a current row with nothing selected, so both are tested. 0 stands for no
    // login.
    if (row < 0 || !m_grid->item(row, 0) || m_grid->selectedItems().isEmpty())
        return 0;
    return m_grid->item(row, 0)->data(Qt::UserRole).toInt();
}

void UsersDialog::selectionChanged()
{
    const int row = m_grid->currentRow();
    const bool have = selectedLogin() != 0;
    // have comes first because it proves that the row exists. Any text in column 4 means
    // discontinued; the word itself is translated and not compared.
    const bool discontinued = have && !m_grid->item(row, 4)->text().isEmpty();
    m_reset->setEnabled(have);
    m_discontinue->setEnabled(have);
    m_discontinue->setText(discontinued ? tr("&Restore") : tr("&Discontinue"));
}

void UsersDialog::resetPassword()
{
    const qint32 id = selectedLogin();
    if (!id)
        return;
    // Made before the dialog opens, so a refusal comes before a password is typed. It is held
    // until setPassword has run, where the right is decided again.
    const AdministratorPass pass(m_sec, usersRefusal(), tr("Reset Password"));
    if (!pass) {
        refresh();
        return;
    }
    ResetPasswordDialog d(m_grid->item(m_grid->currentRow(), 1)->text(), this);
    if (m_sec.execModal(&d) != QDialog::Accepted)
        return;
    // id was read before the dialog opened, so the password goes to the login named in its title.
    // A failure refreshes the list, which may be out of date.
    if (guarded([&] { logins::setPassword(*m_sec.Connection(), id, d.password()); }))
        ui::message(tr("The password has been reset."), tr("Reset Password"), ui::Icon::Information);
    else
        refresh();
}

void UsersDialog::toggleDiscontinue()
{
    const qint32 id = selectedLogin();
    if (!id)
        return;
    const AdministratorPass pass(m_sec, usersRefusal(), tr("Users"));
    if (!pass) {
        refresh();
        return;
    }
    // The cell as shown decides the direction: empty means discontinue, "Yes" means restore. The
    // action therefore matches the caption on the button even when the list is out of date.
    const bool discontinue = m_grid->item(m_grid->currentRow(), 4)->text().isEmpty();
    if (discontinue && id == m_sec.LoginID()) {
        ui::message(tr("The login you are signed in with cannot be discontinued."), tr("Users"), ui::Icon::Information);
        return;
    }
    guarded([&] { logins::setDiscontinued(*m_sec.Connection(), id, discontinue); });
    refresh();
}

// ---------------------------------------------------------------- groups

namespace {
// The order must match the header labels and, from ColAllowed on, the values array in showType.
// ColAllowed also divides the text columns from the tick boxes.
enum { ColCaption, ColKey, ColAllowed, ColAddNew, ColEdit, ColDelete, ColPrint, ColCount };
}

GroupsDialog::GroupsDialog(KelvoSecurity &sec) : m_sec(sec)
{
    setObjectName(QStringLiteral("frm_Groups"));
    setWindowTitle(tr("Groups Management"));
    resize(720, 480);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lbl_Note"));
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("cbo_LoginType"));
    m_grid = new QTableWidget(0, ColCount, this);
    m_grid->setObjectName(QStringLiteral("grd_Rights"));
    m_grid->setHorizontalHeaderLabels({tr("Object"), tr("Menu Key"), tr("Allowed"), tr("Add New"), tr("Edit"),
                                       tr("Delete"), tr("Print")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_save = button(this, "cmd_Save", tr("&Save"));
    auto *close = button(this, "cmd_Close", tr("&Close"));
    auto *form = new QFormLayout;
    form->addRow(tr("Login Type :"), m_types);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_note);
    layout->addLayout(form);
    layout->addWidget(m_grid);
    layout->addLayout(buttonRow({m_save, close}));
    connect(m_types, &QComboBox::currentIndexChanged, this, &GroupsDialog::showType);
    connect(m_grid, &QTableWidget::cellChanged, this, &GroupsDialog::itemChanged);
    connect(m_save, &QPushButton::clicked, this, &GroupsDialog::save);
    connect(close, &QPushButton::clicked, this, &GroupsDialog::reject);
}

void GroupsDialog::refresh()
{
    const bool admin = m_sec.isAdministrator();
    m_note->setText(admin ? QString() : groupsRefusal());
    m_note->setVisible(!admin);
    m_typeList.clear();
    m_objects.clear();
    if (admin && m_sec.Connection())
        guarded([&] {
            m_typeList = logins::loginTypes(*m_sec.Connection());
            m_objects = logins::rightsObjects(*m_sec.Connection());
        });
    // Unsaved ticks are dropped without a question. With no type shown, showType below does not
    // ask either.
    m_dirty = false;
    m_shownType = -1;
    // Filling the box changes its current index and would call showType for a half-built list. It
    // is called once at the end instead.
    m_filling = true;
    m_types->clear();
    for (const auto &t : m_typeList)
        m_types->addItem(t.name);
    m_filling = false;
    m_types->setEnabled(admin);
    m_grid->setEnabled(admin);
    m_save->setEnabled(admin);
    showType(m_types->currentIndex());
}

void GroupsDialog::showType(int index)
{
    if (m_filling)
        return;
    // m_shownType must still be the old type here, since offerToSave asks about it and save writes
    // to it. When the user cancels or the save fails, the box is set back to it, with m_filling on
    // to keep that from calling showType again.
    if (index != m_shownType && !offerToSave()) {
        m_filling = true;
        m_types->setCurrentIndex(m_shownType);
        m_filling = false;
        return;
    }
    m_shownType = index;
    m_filling = true;
    m_grid->setRowCount(0);
    const QString letters = index >= 0 && index < m_typeList.size() ? m_typeList[index].letters : QString();
    for (const auto &o : m_objects) {
        // As the menu shows it; a separator of the menu is no row (its letter stays as stored).
        const QString shown = logins::shownCaption(o.caption);
        if (shown.isEmpty())
            continue;
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        auto *caption = new QTableWidgetItem(shown);
        // Separators are skipped, so the row number is not the object's number; save reads the
        // number from here.
        caption->setData(Qt::UserRole, o.objectId);
        m_grid->setItem(row, ColCaption, caption);
        m_grid->setItem(row, ColKey, new QTableWidgetItem(o.menuKey));
        // Object numbers start at 1 and letters at index 0. With letters "AFN", object 2 reads 'F'
        // and gets Allowed, Add New and Edit ticked; objects 0 and 4 have no letter and get
        // disabled boxes.
        const bool storable = o.objectId >= 1 && o.objectId <= letters.size();
        const rights::Flags f = storable ? rights::flagsOf(letters.at(o.objectId - 1)) : rights::Flags{};
        const bool values[] = {f.allowed, f.addNew, f.edit, f.erase, f.print};
        for (int col = ColAllowed; col < ColCount; ++col) {
            auto *item = new QTableWidgetItem;
            item->setFlags(storable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
            item->setCheckState(values[col - ColAllowed] ? Qt::Checked : Qt::Unchecked);
            m_grid->setItem(row, col, item);
        }
    }
    m_grid->resizeColumnsToContents();
    m_filling = false;
    m_dirty = false;
}

void GroupsDialog::itemChanged(int row, int column)
{
    // Setting items in code fires cellChanged as well; those calls must neither alter other boxes
    // nor mark the grid as changed.
    if (m_filling || column < ColAllowed)
        return;
    m_filling = true;
    const bool on = m_grid->item(row, column)->checkState() == Qt::Checked;
    // Keeps the ticks to combinations that have a letter. Unticking Allowed in a row with Edit and
    // Print clears both; ticking Print in an empty row ticks Allowed too.
    if (column == ColAllowed && !on) {
        for (int col = ColAddNew; col < ColCount; ++col)   // nothing without access
            m_grid->item(row, col)->setCheckState(Qt::Unchecked);
    } else if (column != ColAllowed && on) {
        m_grid->item(row, ColAllowed)->setCheckState(Qt::Checked);
    }
    m_filling = false;
    m_dirty = true;
}

bool GroupsDialog::save()
{
    if (m_shownType < 0 || m_shownType >= m_typeList.size())
        return false;
    const AdministratorPass pass(m_sec, groupsRefusal(), tr("Groups Management"));
    if (!pass)
        return false;
    // A reference into m_typeList: showStoredRights replaces that list, so type must not be used
    // after it.
    logins::LoginType &type = m_typeList[m_shownType];
    // Starts from the present letters, so objects without a row, such as separators, keep theirs.
    QString letters = type.letters;
    auto checked = [&](int row, int col) { return m_grid->item(row, col)->checkState() == Qt::Checked; };
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const int id = m_grid->item(row, ColCaption)->data(Qt::UserRole).toInt();
        if (id < 1 || id > letters.size())
            continue;
        // Object 5 with Allowed and Edit ticked puts 'C' at index 4.
        letters[id - 1] = rights::letterOf({checked(row, ColAllowed), checked(row, ColAddNew), checked(row, ColEdit),
                                            checked(row, ColDelete), checked(row, ColPrint)});
    }
    QString stored;
    // Notes a row changed on another desk before the exception goes on to guarded. The stored
    // rights are then loaded after the message, and the user's ticks are given up.
    bool changedElsewhere = false;
    if (!guarded([&] {
            try {
                stored = logins::saveTypeRights(*m_sec.Connection(), type, letters);
            } catch (const db::RowChanged &) {
                changedElsewhere = true;
                throw;
            }
        })) {
        if (changedElsewhere)
            showStoredRights();
        return false;
    }
    // Changed after the write has succeeded, so a failure leaves the list as loaded. type goes to
    // saveTypeRights again at the next save, so stored must be the new value.
    type.letters = letters;
    type.stored = stored;
    m_dirty = false;
    QString text = tr("The rights of %1 have been saved.").arg(type.name);
    // A login takes its type's rights when it is saved: the others keep theirs until then.
    QStringList behind;
    // The rights are already saved; a failure here costs the extra text, and save still returns
    // true.
    guarded([&] { behind = logins::loginsNotFollowing(*m_sec.Connection(), type); });
    if (!behind.isEmpty())
        text += tr("\n\nThese logins keep their earlier rights until each is saved again in Employees Information: %1")
                    .arg(behind.join(QStringLiteral(", ")));
    ui::message(text, tr("Groups Management"), ui::Icon::Information);
    return true;
}

void GroupsDialog::showStoredRights()
{
    guarded([&] { m_typeList = logins::loginTypes(*m_sec.Connection()); });
    // Cleared before showType. The index is unchanged, so no question is asked and the grid is
    // simply redrawn. If loading failed, the list is the one already held.
    m_dirty = false;
    showType(m_shownType);
}

bool GroupsDialog::offerToSave()
{
    if (!m_dirty || m_shownType < 0 || m_shownType >= m_typeList.size())
        return true;
    const auto answer = ui::message(tr("Save the changed rights of %1?").arg(m_typeList[m_shownType].name),
                                    tr("Groups Management"), ui::Icon::Question,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    // A failed save counts as a cancel: the caller keeps the type or the dialog in place.
    if (answer == QMessageBox::Yes)
        return save();
    m_dirty = false;
    return true;
}

void GroupsDialog::reject()
{
    if (offerToSave())
        QDialog::reject();
}
