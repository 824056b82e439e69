/*
 * Shows the stored company profile and lets it be entered or changed. The window is either locked,
 * with Edit available, or in entry, with Save available; without a stored row it goes straight
 * into entry. Pictures picked in entry wait as raw file bytes beside the boxes and reach the table
 * only with Save. The row as last read goes along with the save, and after a save the row is read
 * again, so the next one compares with what is now stored.
 */
#include "frmCompanyInfo.h"
#include "ui_frmCompanyInfo.h"

#include "adminwindows.h"
#include "config.h"
#include "db.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "shell/writegate.h"

#include "ui/filedialogs.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QTimer>

namespace {

// One hook shared by all windows of this class, built on first use. While it is empty, Browse
// shows the real dialog.
frmCompanyInfo::FileDialogHook &fileDialogHook()
{
    static frmCompanyInfo::FileDialogHook hook;
    return hook;
}

void showPicture(QLabel *box, const QByteArray &bytes)
{
    QPixmap picture;
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        box->clear();           // none stored, or stored bytes that are no picture: an empty box
    else
        box->setPixmap(picture);
}

} // namespace

void frmCompanyInfo::setFileDialogHook(FileDialogHook hook)
{
    fileDialogHook() = std::move(hook);
}

frmCompanyInfo::frmCompanyInfo(QWidget *parent) : QWidget(parent), ui(new Ui::frmCompanyInfo)
{
    ui->setupUi(this);
    setFixedSize(size());
    admin::paintBackground(this, QStringLiteral("formGraphicsMedium"));
    // The casts give the list one element type; boxes of different classes would not deduce.
    for (QWidget *box : {static_cast<QWidget *>(ui->txt_CompanyName), static_cast<QWidget *>(ui->txt_ReportFooter),
                         static_cast<QWidget *>(ui->txt_ContactPerson), static_cast<QWidget *>(ui->txt_STNNo),
                         static_cast<QWidget *>(ui->txt_NTNNo)})
        admin::paintEntry(box, QColor(255, 255, 192));
    QPalette heading = ui->lbl_Caption->palette();
    heading.setColor(QPalette::WindowText, QColor(13, 29, 66));
    ui->lbl_Caption->setPalette(heading);

    connect(ui->cmd_New, &QPushButton::clicked, this, &frmCompanyInfo::Save);
    connect(ui->cmd_Edit, &QPushButton::clicked, this, &frmCompanyInfo::Edit);
    connect(ui->cmd_Close, &QPushButton::clicked, this, [this] { CloseForm(this); });
    // Browse gets the box and its pending bytes as a pair, so one method serves both pictures.
    connect(ui->cmd_BrowseLogo, &QPushButton::clicked, this, [this] { Browse(ui->Pic_Logo, m_logo); });
    connect(ui->cmd_BrowseHeader, &QPushButton::clicked, this, [this] { Browse(ui->Pic_Header, m_header); });
    // Only the multi-line boxes need this window's own filter, since a plain text box would take
    // Enter as a line break.
    ui->txt_CompanyName->installEventFilter(this);
    ui->txt_ReportFooter->installEventFilter(this);
    limitPlainText(ui->txt_CompanyName, 60);        // what their columns hold
    limitPlainText(ui->txt_ReportFooter, 150);
    installEnterMovesFocus(this);
    // Enter from the last box goes to Save, never on to the browse buttons or Close (which
    // closes at once and loses the entry).
    setEnterOrder(this, ui->cmd_New, {ui->cmd_Close, ui->cmd_Edit});
    CenterForm(this);

    // Locked first, because ShowRecord unlocks the fields again when there is no row. The other
    // order would lock a first entry.
    SetFieldState(false);
    ShowRecord();
}

frmCompanyInfo::~frmCompanyInfo() = default;

// Only "NOTHING" matters here; narrower rights are left to the gate in Save. The close waits for
// the event loop, so the caller finishes with the window before it goes.
void frmCompanyInfo::setUserRights(const QString &rights)
{
    if (rights == QLatin1String("NOTHING"))
        QTimer::singleShot(0, this, [this] { CloseForm(this); });
}

// Save and Edit are left out on purpose of this list: ShowRecord and Edit switch them, as they
// stay usable in opposite states.
void frmCompanyInfo::SetFieldState(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(ui->txt_CompanyName), static_cast<QWidget *>(ui->txt_ReportFooter),
                       static_cast<QWidget *>(ui->txt_ContactPerson), static_cast<QWidget *>(ui->txt_STNNo),
                       static_cast<QWidget *>(ui->txt_NTNNo), static_cast<QWidget *>(ui->Pic_Logo),
                       static_cast<QWidget *>(ui->Pic_Header), static_cast<QWidget *>(ui->cmd_BrowseLogo),
                       static_cast<QWidget *>(ui->cmd_BrowseHeader)})
        w->setEnabled(enabled);
}

void frmCompanyInfo::ShowRecord()
{
    std::optional<admin::CompanyProfile> p;
    try {
        p = admin::readCompanyProfile(gConnection(), &m_read);
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
    // Save uses this to ask for the "EDIT" right or the "ADD NEW" right.
    m_hasRow = p.has_value();
    if (!p) {
        ui->cmd_New->setEnabled(true);
        SetFieldState(true);
        ui->cmd_New->setText(QStringLiteral("&Save"));
        ui->cmd_Edit->setEnabled(false);
        return;
    }
    ui->txt_CompanyName->setPlainText(p->name);
    ui->txt_ContactPerson->setText(p->contact);
    ui->txt_ReportFooter->setPlainText(p->footer);
    ui->txt_STNNo->setText(p->stn);
    ui->txt_NTNNo->setText(p->ntn);
    // These boxes show the stored pictures only. m_logo and m_header stay unset, so a save without
    // a new choice leaves the picture columns alone.
    showPicture(ui->Pic_Logo, p->logo.value_or(QByteArray()));
    showPicture(ui->Pic_Header, p->header.value_or(QByteArray()));
    ui->cmd_New->setEnabled(false);
    ui->cmd_Edit->setEnabled(true);
}

void frmCompanyInfo::showStored()
{
    // Dropped before the row is shown again; otherwise the next save would write the old choice
    // once more.
    m_logo.reset();
    m_header.reset();
    SetFieldState(false);
    ShowRecord();
}

void frmCompanyInfo::Edit()
{
    SetFieldState(true);
    ui->cmd_New->setText(QStringLiteral("&Save"));
    ui->cmd_Edit->setEnabled(false);
    ui->cmd_New->setEnabled(true);
    ui->txt_CompanyName->setFocus();
}

void frmCompanyInfo::Browse(QLabel *box, std::optional<QByteArray> &pending)
{
    const QString title = QStringLiteral("Open Image File....");
    const QString filter = QStringLiteral("Image Files (*.jpg)");
    // Lives until the method returns, so it covers both the file dialog and the message below.
    KeepInFront front(this);
    const QString file = fileDialogHook() ? fileDialogHook()(title, filter)
                                          : ui::openFileName(this, title, QDir::currentPath(), filter);
    if (file.isEmpty())
        return;                 // cancelled: nothing changes
    // A file that cannot be opened leaves the bytes empty and gets the same message as one that is
    // no picture.
    QFile f(file);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) {
        ui::message(QStringLiteral("It's Not a picture..."), ui::applicationTitle(), ui::Icon::Warning, QMessageBox::Ok, this);
        return;                 // the box keeps its picture, and nothing of the file is kept
    }
    // The file's own bytes are kept, not a re-encoded image, so the stored picture is identical to
    // the file.
    pending = bytes;
    showPicture(box, bytes);
}

bool frmCompanyInfo::ValidateEntry()
{
    // Only the name and the footer are filled in, as these are the two fields the check reads.
    admin::CompanyProfile p;
    p.name = ui->txt_CompanyName->toPlainText();
    p.footer = ui->txt_ReportFooter->toPlainText();
    const admin::ProfileCheck check = admin::checkCompanyProfile(p);
    if (check.ok())
        return true;
    ui::message(check.message, ui::applicationTitle(), ui::Icon::Information, QMessageBox::Ok, this);
    // The check reports one failure, name before footer, so the focus goes to the first box to be
    // filled.
    if (check.field == admin::ProfileCheck::Name)
        ui->txt_CompanyName->setFocus();
    else
        ui->txt_ReportFooter->setFocus();
    return false;
}

void frmCompanyInfo::Save()
{
    // A first profile is added, a stored one changed.
    const shell::WriteGate gate(rightsKey(), QStringLiteral("You are not allowed to save the company information."),
                                windowTitle().trimmed(), m_hasRow ? QStringLiteral("EDIT") : QStringLiteral("ADD NEW"));
    // The gate is tested first, so someone without the right is refused before hearing about
    // missing fields. It stays in scope until Save returns.
    if (!gate || !ValidateEntry())
        return;
    admin::CompanyProfile p;
    p.name = ui->txt_CompanyName->toPlainText();
    p.footer = ui->txt_ReportFooter->toPlainText();
    p.contact = ui->txt_ContactPerson->text();
    p.stn = ui->txt_STNNo->text();
    p.ntn = ui->txt_NTNNo->text();
    // Unset when no picture was chosen in this entry, which keeps the stored one.
    p.logo = m_logo;
    p.header = m_header;
    try {
        admin::saveCompanyProfile(gConnection(), p, m_read);
    } catch (const db::RowChanged &e) {
        // Another desk saved since: said, and its profile shown, not written over.
        ShowErrorMessage(e);
        // Reading again also renews m_read. With the old row kept, each further try would be
        // refused as well.
        showStored();
        return;
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
        return;                 // still in entry, with everything typed and chosen
    }
    // Back to the locked state with the new row in m_read and m_hasRow, so a following save counts
    // as a change and not as a first entry.
    showStored();
    try {
        // Refreshes the loaded configuration after the save. A failure here is only reported, as
        // the profile is already stored.
        LoadConfiguration();
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
}

bool frmCompanyInfo::eventFilter(QObject *watched, QEvent *event)
{
    // Enter leads on from the two multi-line boxes as from every other box, and never enters a
    // line break.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Modifiers are not looked at, so Shift+Enter moves on too. Returning true keeps the key
        // from the box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            MoveFocusByTabIndex(this, static_cast<QWidget *>(watched));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmCompanyInfo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CloseForm(this);        // at once, in any state
        return;
    }
    QWidget::keyPressEvent(event);
}
