/*
 * Adds a group list and a cell number box to the master-data template and supplies the checks and
 * SQL that store a contact in PhoneBook. A cell number must be unique, and this is tested twice:
 * by cellNoFree while the window validates, and by checkAtSave inside the write, after the table
 * is locked. The group is stored as its position in the list, so loading and saving both depend on
 * the order of that list.
 */
#include "frm_PhoneBookInfo.h"

#include "config.h"
#include "db.h"
#include "documentrules.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "numerickeyfilter.h"
#include "smstools.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

namespace {
const QString kCellNoTaken = QStringLiteral("This Cell No. Information Already Exists");
const QString kCellNoTakenTitle = QStringLiteral("Repetation Discouraged");
} // namespace

// The base query must keep CellNo and GroupID, since showOwnFields reads them by name. The list
// query returns its three columns in the order of the grid columns below.
MasterDataSettings frm_PhoneBookInfo::phoneBookSettings()
{
    MasterDataSettings s;
    s.windowTitle = QStringLiteral(" Phone Book Information");
    s.caption = QStringLiteral("Phone Book Information");
    s.table = QStringLiteral("PhoneBook");
    s.keyColumn = QStringLiteral("ID");
    s.nameColumn = QStringLiteral("Name");
    s.baseSQL = QStringLiteral("SELECT ID, Name, CellNo, GroupID FROM PhoneBook");
    s.listSQL = QStringLiteral("SELECT ID, Name, CellNo FROM PhoneBook ORDER BY CellNo");
    s.gridColumns = {QStringLiteral("ID"), 0, 1, QStringLiteral("Name"), 3000, 1, QStringLiteral("Cell No"), 1600, 1};
    s.titleMaxLength = 30;
    s.cancelQuestion = QStringLiteral("Do you want to Cancel Current Operation");
    s.cancelTitle = QStringLiteral("Cancel Confirmation");
    s.cancelIcon = MasterDataSettings::CancelIcon::Critical;
    s.reopenNewestOnCancel = true;
    return s;
}

frm_PhoneBookInfo::frm_PhoneBookInfo(QWidget *parent) : MasterDataForm(parent)
{
    // The template's title box is the contact's name; the group comes before it.
    txt_Title->setObjectName(QStringLiteral("txt_Name"));
    if (auto *label = qobject_cast<QLabel *>(entryForm()->labelForField(txt_Title)))
        label->setText(QStringLiteral("Cntct Name :"));
    Cbo_Group = new QComboBox(this);
    Cbo_Group->setObjectName(QStringLiteral("Cbo_Group"));
    entryForm()->insertRow(0, QStringLiteral("Group Name :"), Cbo_Group);
    auto *own = new QFormLayout(ownFieldsArea());
    own->setContentsMargins(0, 0, 0, 0);
    txt_CellNo = new QLineEdit(ownFieldsArea());
    txt_CellNo->setObjectName(QStringLiteral("txt_CellNo"));
    txt_CellNo->setMaxLength(11);
    own->addRow(QStringLiteral("Cell No :"), txt_CellNo);
    NumericKeyFilter::install(txt_CellNo);
    // A paste goes through the same rule as typing: digits and one point, or nothing is taken.
    txt_CellNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), txt_CellNo));
    // Qt's default tab order follows the creation of the widgets, and these boxes are made after
    // the template's, so the order on screen has to be set by hand.
    setTabOrder(Cbo_Group, txt_Title);
    setTabOrder(txt_Title, txt_CellNo);
    setTabOrder(txt_CellNo, cmd_New);
    setSettings(phoneBookSettings());
    setRightsKey(QString::fromLatin1(MenuKey));
}

frm_PhoneBookInfo::~frm_PhoneBookInfo() = default;

void frm_PhoneBookInfo::fillOwnLists() { FillGroupList(); }

// GroupID holds the index of an entry, so moving or inserting a group in sms::phoneGroups would
// give stored contacts another group. The index is reset at the end because filling an empty box
// selects its first entry, and the user must choose one.
void frm_PhoneBookInfo::FillGroupList()
{
    Cbo_Group->clear();
    Cbo_Group->addItems(sms::phoneGroups());
    Cbo_Group->setCurrentIndex(-1);
}

void frm_PhoneBookInfo::setOwnFieldsEnabled(bool enabled)
{
    MasterDataForm::setOwnFieldsEnabled(enabled);
    // The group box was put into entryForm() and not into ownFieldsArea(), so it is switched here
    // separately.
    Cbo_Group->setEnabled(enabled);
}

void frm_PhoneBookInfo::showOwnFields(const Recordset &rs)
{
    txt_CellNo->setText(rs.text(0, QStringLiteral("CellNo")));
    // A group outside the list shows none.
    const qint64 group = rs.integer(0, QStringLiteral("GroupID"));
    // With fifteen groups the valid values are 0 to 14; a stored 15 gives -1. ValidateEntry then
    // refuses to save the contact until a group is picked.
    Cbo_Group->setCurrentIndex(group >= 0 && group < Cbo_Group->count() ? int(group) : -1);
}

QWidget *frm_PhoneBookInfo::firstField() const { return txt_Title; }

// Tests only that the three fields are filled, and stops at the first empty one with the focus on
// it. Blanks count as empty, in line with the trimmed values that are written.
bool frm_PhoneBookInfo::ValidateEntry()
{
    auto refuse = [this](const QString &text, QWidget *focus) {
        ui::message(text, ui::applicationTitle(), ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(focus);
        return false;
    };
    if (txt_Title->text().trimmed().isEmpty())
        return refuse(QStringLiteral(" Please Enter The Name "), txt_Title);
    if (txt_CellNo->text().trimmed().isEmpty())
        return refuse(QStringLiteral(" Please Enter The Cell No "), txt_CellNo);
    if (Cbo_Group->currentIndex() < 0)
        return refuse(QStringLiteral(" Please Select A Valid Group Name   "), Cbo_Group);
    return true;
}

// exceptId is the contact whose own number does not count as taken: its key on an update, 0 for a
// new contact, which has no row yet. A failed query also returns false, so nothing is saved on an
// unanswered check.
bool frm_PhoneBookInfo::cellNoFree(qint64 exceptId)
{
    try {
        if (!sms::cellNoTaken(connection(), txt_CellNo->text(), exceptId))
            return true;
    } catch (const db::Error &e) {
        reportFailure(e);
        return false;
    }
    ui::message(kCellNoTaken, kCellNoTakenTitle, ui::Icon::Information, QMessageBox::Ok, this);
    focusIfEnabled(txt_CellNo);
    return false;
}

// The entry is checked first, so an empty number never reaches the database query.
bool frm_PhoneBookInfo::ValidateNew() { return ValidateEntry() && cellNoFree(0); }

bool frm_PhoneBookInfo::ValidateUpdate() { return ValidateEntry() && cellNoFree(m_nav.CurID); }

// A number another desk saved since the window's check is told in the window's words, not by the
// unique index; the book's names may repeat.
void frm_PhoneBookInfo::checkAtSave(db::Connection &c, qint64 key)
{
    // The lock comes before the test, so that the answer still holds when the INSERT or UPDATE
    // follows on the same connection. The exception leaves writeNew or writeUpdate before its
    // statement runs.
    c.lockForTransaction(settings().table);
    if (sms::cellNoTaken(c, txt_CellNo->text(), key))
        throw docrules::Refused(kCellNoTaken, kCellNoTakenTitle);
}

qint64 frm_PhoneBookInfo::writeNew(db::Connection &c)
{
    checkAtSave(c, 0);
    // ValidateEntry has ruled out index -1, so a real list position is stored.
    return c.insertReturning(QStringLiteral("INSERT INTO PhoneBook (Name, CellNo, GroupID) VALUES (?, ?, ?)"),
                             {txt_Title->text().trimmed(), txt_CellNo->text().trimmed(), Cbo_Group->currentIndex()},
                             QStringLiteral("ID"));
}

void frm_PhoneBookInfo::writeUpdate(db::Connection &c, qint64 key)
{
    checkAtSave(c, key);
    c.exec(QStringLiteral("UPDATE PhoneBook SET Name = ?, CellNo = ?, GroupID = ? WHERE ID = ?"),
           {txt_Title->text().trimmed(), txt_CellNo->text().trimmed(), Cbo_Group->currentIndex(), key});
}

void frm_PhoneBookInfo::afterSave(qint64 key, bool inserted)
{
    Q_UNUSED(key);
    // The book comes back on its newest contact after a save and an update alike.
    navigate(nav::Newest);
    MasterDataForm::afterSave(m_nav.CurID, inserted);
    LoadConfiguration();
}

void frm_PhoneBookInfo::afterDelete(qint64 deletedKey)
{
    MasterDataForm::afterDelete(deletedKey);
    LoadConfiguration();
}
