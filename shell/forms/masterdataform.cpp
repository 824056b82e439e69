/*
 * Drives a window that keeps the rows of one table, with the entry fields beside a list of the
 * stored rows. The settings given to setSettings supply the table, columns, queries and messages,
 * so they have to be in place before FirstLoad runs. A row travels from the base query through
 * m_nav into ShowRecord, and an entry travels back through validation, entryValues and writeNew or
 * writeUpdate to showStored, which reads it again by key. Checks made before a save are repeated
 * under a table lock within it. m_gridBusy is shared by the list methods, so that their own
 * selection changes open no record.
 */
#include "masterdataform.h"

#include "db.h"
#include "decimal.h"
#include "documentrules.h"
#include "formhelpers.h"
#include "ui/windowhelpers.h"
#include "msgbox.h"
#include "numbermarks.h"
#include "urdukey.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kSaveValidation = QStringLiteral("Save Validation");
const QString kRepetition = QStringLiteral("Repetation Discouraged");
// Thrown by writeUpdate when its UPDATE matches no row.
const QString kRecordGone = QStringLiteral("This record no longer exists; it may have been deleted on another workstation.");

QString number(qint64 n) { return QString::number(n); }

// The name serves as object name and as style selector, so the grey background applies to this
// frame alone; a bare background rule would spread to the fields inside it.
QFrame *panel(const QString &name, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: rgb(235, 235, 235); }").arg(name));
    return f;
}

} // namespace

// Builds the widgets with neutral texts only. Captions, title lengths, the visibility of the code
// and Urdu boxes and the side of the list are decided later by setSettings.
MasterDataForm::MasterDataForm(QWidget *parent) : RecordWindow(parent)
{
    auto *outer = new QVBoxLayout(this);

    lbl_Caption = captionLabel(QString(), this);
    outer->addWidget(lbl_Caption);

    auto *middle = new QHBoxLayout;
    m_middle = middle;
    QFrame *frame1 = panel(QStringLiteral("Frame1"), this);
    auto *form = new QFormLayout(frame1);
    m_entryForm = form;
    const QString entry = QStringLiteral("background: rgb(192, 255, 192); color: black;");
    txt_Code = new QLineEdit(frame1);
    txt_Code->setObjectName(QStringLiteral("txt_Code"));
    txt_Code->setMaxLength(5);
    QFont bold = txt_Code->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    txt_Code->setFont(bold);
    txt_Code->setStyleSheet(entry);
    txt_Title = new QLineEdit(frame1);
    txt_Title->setObjectName(QStringLiteral("txt_Title"));
    txt_Title->setFont(bold);
    txt_Title->setStyleSheet(entry);
    txt_TitleUrdu = new QLineEdit(frame1);
    txt_TitleUrdu->setObjectName(QStringLiteral("txt_TitleUrdu"));
    txt_TitleUrdu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txt_TitleUrdu->setStyleSheet(entry);
    chk_Discontinue = new QCheckBox(QStringLiteral("Discontinue"), frame1);
    chk_Discontinue->setObjectName(QStringLiteral("chk_Discontinue"));
    // setSettings renames this box but does not show it, so a window that uses it has to make it
    // visible. Hidden or not, ShowRecord sets it and entryValues reads it.
    chk_Discontinue->setVisible(false);
    m_ownArea = new QWidget(frame1);
    m_ownArea->setObjectName(QStringLiteral("OwnFields"));
    form->addRow(QStringLiteral("Code :"), txt_Code);
    form->addRow(QStringLiteral("Title :"), txt_Title);
    form->addRow(QStringLiteral("Title In Urdu :"), txt_TitleUrdu);
    form->addRow(chk_Discontinue);
    form->addRow(m_ownArea);
    middle->addWidget(frame1, 3);

    QFrame *frame3 = panel(QStringLiteral("Frame3"), this);
    m_listArea = frame3;
    auto *gridBox = new QVBoxLayout(frame3);
    Grid = new QTableWidget(frame3);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    gridBox->addWidget(Grid);
    middle->addWidget(frame3, 2);
    outer->addLayout(middle, 1);

    QFrame *frame2 = panel(QStringLiteral("Frame2"), this);
    auto *buttons = new QHBoxLayout(frame2);
    m_buttonRow = buttons;
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, frame2);
        b->setObjectName(QLatin1String(name));
        // With auto default off, Enter pressed in a field of a dialog does not press one of these
        // buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    setFrameButtons(button("cmd_New", QStringLiteral("&New")), button("cmd_Edit", QStringLiteral("&Edit")),
                    button("cmd_Delete", QStringLiteral("&Delete")), button("cmd_Close", QStringLiteral("&Close")));
    setEscapeClicksClose(true);
    addEnterFrameControls(this, {frame2, m_listArea});
    outer->addWidget(frame2);

    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    attachStatusBar(stb_Message);
    outer->addWidget(stb_Message);

    setTabOrder(txt_Code, chk_Discontinue);
    setTabOrder(chk_Discontinue, txt_Title);
    setTabOrder(txt_Title, txt_TitleUrdu);
    setTabOrder(txt_TitleUrdu, m_ownArea);

    connect(Grid, &QTableWidget::cellClicked, this, [this](int row, int) { openGridRow(row); });
    // Opens a row reached by keyboard or code only where the settings ask for it. Moving between
    // columns of one row is ignored, and so are changes made while m_gridBusy is set, when the
    // list is being refilled or a row is being selected for a record already shown.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (m_settings.rowChangeOpensRow && !m_gridBusy && row != previous)
            openGridRow(row);
    });
}

MasterDataForm::~MasterDataForm() = default;

void MasterDataForm::setSettings(const MasterDataSettings &s)
{
    m_settings = s;
    // The dependency table and key fall back to the window's own table and key, so the settings
    // name them only where the delete rules are kept under others.
    if (m_settings.dependencyTable.isEmpty())
        m_settings.dependencyTable = s.table;
    if (m_settings.dependencyKey.isEmpty())
        m_settings.dependencyKey = s.keyColumn;
    setNavigationTable(s.table, s.keyColumn);
    setDependency(m_settings.dependencyTable, m_settings.dependencyKey);
    FrameTexts &texts = frameTexts();
    texts.closeRefusalTitle = kSaveValidation;
    texts.editTitle = QStringLiteral("Edit Confirmation");
    texts.noRecordTitle = s.noRecordTitle;
    texts.cancelQuestion = s.cancelQuestion;
    texts.cancelTitle = s.cancelTitle;
    texts.cancelIcon = s.cancelIcon == MasterDataSettings::CancelIcon::Critical ? ui::Icon::Critical : ui::Icon::Question;
    setWindowTitle(s.windowTitle);
    lbl_Caption->setText(s.caption);
    chk_Discontinue->setObjectName(s.discontinueName);
    txt_Title->setMaxLength(s.titleMaxLength);
    txt_TitleUrdu->setMaxLength(s.titleMaxLength);
    // A box without a column behind it is hidden together with its form label, since hiding the
    // box alone would leave the label standing.
    for (const auto &[box, visible] : {std::pair<QWidget *, bool>{txt_TitleUrdu, !s.urduColumn.isEmpty()}, {txt_Code, hasCode()}}) {
        box->setVisible(visible);
        if (QWidget *label = m_entryForm->labelForField(box))
            label->setVisible(visible);
    }
    // The index test makes a second call with the same settings harmless. Moved to the left, the
    // list gets stretch 3 instead of 2, equal to the fields' 3, so both sides share the width
    // evenly as far as their contents allow.
    if (s.listOnLeft && m_middle->indexOf(m_listArea) != 0) {
        m_middle->removeWidget(m_listArea);
        m_middle->insertWidget(0, m_listArea, 3);
    }
}

// Inserting at the index of Close pushes Close one place on, so added buttons stand directly
// before it, in the order they were added.
void MasterDataForm::addButton(QPushButton *button)
{
    button->setAutoDefault(false);
    m_buttonRow->insertWidget(m_buttonRow->indexOf(cmd_Close), button);
}

// Appends with AND, so the statement passed in must already end in a WHERE condition; highestCode
// writes "WHERE 0 = 0" for this reason. The brackets keep a scope such as "a OR b" together. No
// value is bound for the scope, so its text must not contain a "?" mark.
QString MasterDataForm::scoped(const QString &sql) const
{
    return m_settings.scope.isEmpty() ? sql : sql + QStringLiteral(" AND (%1)").arg(m_settings.scope);
}

qint64 MasterDataForm::codeValue() const
{
    return Decimal::leading(txt_Code->text()).whole();
}

// ---- keys ------------------------------------------------------------------------------------

bool MasterDataForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && qobject_cast<QLineEdit *>(watched))
        QTimer::singleShot(0, this, [this] { SelectAllText(); });   // after the click that placed the caret
    // A list taking the focus without a current row would make its first row current, and so open
    // it: it is given the shown record's row first.
    if (event->type() == QEvent::FocusIn && watched == Grid && Grid->currentRow() < 0 && m_nav.CurID > 0)
        selectGridRowOfKey(m_nav.CurID);
    return RecordWindow::eventFilter(watched, event);
}

// Acts on whichever field has the focus when the queued call runs, not on the one that queued it.
// If the focus has meanwhile gone to something other than a line edit, nothing is selected.
void MasterDataForm::SelectAllText()
{
    if (auto *box = qobject_cast<QLineEdit *>(focusWidget()))
        box->selectAll();
}

// ---- the roles ---------------------------------------------------------------------------

void MasterDataForm::SetBaseQuery()
{
    m_nav.BaseSQL = m_settings.baseSQL;
    // Dropping the filter makes the navigation run over the whole base query again.
    m_nav.FilterSQL.clear();
}

// The order matters: the grid needs its columns before FillGrid, which fills no more columns than
// the grid has; the own lists are filled before showOwnFields has to pick from them; and the base
// query is set before the first navigate. A failure while filling the own lists is reported and
// the window still opens.
void MasterDataForm::FirstLoad()
{
    SetupGrid();
    installEnterMovesFocus(this);
    if (!m_settings.urduColumn.isEmpty())
        installUrduKeyboard(txt_TitleUrdu);
    CenterForm(this);
    setLoadingText(QStringLiteral("Please Wait while loading Previously Feeded data..."));
    try {
        fillOwnLists();
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    SetBaseQuery();
    navigate(nav::Newest);
    Mode = SetMode(Browse);
    ShowRecord();
    FillGrid();
    SetFieldState(1);
    focusIfEnabled(cmd_New);
}

// Only direct children are switched, because Qt disables whatever lies inside a disabled container
// with it. Labels are left alone so that their text is not greyed.
void MasterDataForm::setOwnFieldsEnabled(bool enabled)
{
    for (QWidget *w : m_ownArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel *>(w))
            w->setEnabled(enabled);
}

// Searches at every depth, unlike setOwnFieldsEnabled, because clearing a container does not clear
// what is inside it. Combo boxes end with no entry selected, and slots connected to their index
// change run here too.
void MasterDataForm::clearOwnFields()
{
    for (QLineEdit *w : m_ownArea->findChildren<QLineEdit *>())
        w->clear();
    for (QPlainTextEdit *w : m_ownArea->findChildren<QPlainTextEdit *>())
        w->clear();
    for (QTextEdit *w : m_ownArea->findChildren<QTextEdit *>())
        w->clear();
    for (QComboBox *w : m_ownArea->findChildren<QComboBox *>())
        w->setCurrentIndex(-1);
    for (QCheckBox *w : m_ownArea->findChildren<QCheckBox *>())
        w->setChecked(false);
}

QWidget *MasterDataForm::firstField() const { return txt_Title; }

// State 0 opens the fields for entry, 1 locks them for browsing and 2 empties them without
// touching what is enabled. The list is enabled only while the fields are locked, so a click on a
// row cannot replace a half-typed entry. The code box is locked in both states; a window that lets
// codes be typed has to enable it afterwards.
void MasterDataForm::SetFieldState(int state)
{
    switch (state) {
    case 0:
    case 1: {
        const bool open = state == 0;
        txt_Code->setEnabled(false);
        txt_Title->setEnabled(open);
        txt_TitleUrdu->setEnabled(open);
        chk_Discontinue->setEnabled(open);
        setOwnFieldsEnabled(open);
        Grid->setEnabled(!open);
        break;
    }
    case 2:
        txt_Code->clear();
        txt_Title->clear();
        txt_TitleUrdu->clear();
        chk_Discontinue->setChecked(false);
        clearOwnFields();
        break;
    default:
        break;
    }
}

// The fields are emptied first, so an empty result leaves a blank window rather than the previous
// record, and showOwnFields is not called for it.
void MasterDataForm::ShowRecord()
{
    SetFieldState(2);
    showPosition(QStringLiteral("Record(s) : "));
    const Recordset &rs = m_nav.Rs;
    if (rs.rowCount() == 0)
        return;
    if (hasCode())
        txt_Code->setText(rs.text(0, m_settings.codeColumn));
    txt_Title->setText(rs.text(0, m_settings.nameColumn));
    if (!m_settings.urduColumn.isEmpty())
        txt_TitleUrdu->setText(rs.text(0, m_settings.urduColumn));
    // A base query without a Discontinue column leaves the box unticked. Where
    // updateWritesDiscontinue is set the query must therefore supply the column, or an update
    // would store 0 over the row's value.
    chk_Discontinue->setChecked(rs.columnIndex(QStringLiteral("Discontinue")) >= 0
                                && rs.integer(0, QStringLiteral("Discontinue")) != 0);
    showOwnFields(rs);
}

void MasterDataForm::BeginNew()
{
    RecordWindow::BeginNew();
    try {
        if (hasCode())
            txt_Code->setText(number(NextCode()));
    } catch (const std::exception &e) {
        // The entry goes on after a failure, since the box is only a preview and writeNew takes
        // the code itself.
        reportFailure(e);
    }
    // Counts the row to come as already there: with 7 rows in the filter the text reads "New
    // Record:8/8".
    setStatus(QStringLiteral("New Record:") + number(m_nav.FilteredCount + 1) + QLatin1Char('/')
              + number(m_nav.FilteredCount + 1));
}

// Gives only the code shown at New. The stored code comes from codeAtSave, which does not call
// this, so a different rule here would change the preview and not the saved value.
qint64 MasterDataForm::NextCode()
{
    return highestCode(connection()) + 1;
}

// Null when there is no code column or when a scope is set. Codes in a scope are counted within
// that scope, while a family is looked up by table and column alone, so its mark would mix the
// scopes.
const numbers::Family *MasterDataForm::codeFamily() const
{
    return hasCode() && m_settings.scope.isEmpty() ? numbers::familyOf(m_settings.table, m_settings.codeColumn) : nullptr;
}

qint64 MasterDataForm::highestCode(db::Connection &c) const
{
    const QVariant mx = c.scalar(scoped(QStringLiteral("SELECT MAX(%1) AS MxVNo FROM %2 WHERE 0 = 0")
                                            .arg(c.quoteName(m_settings.codeColumn), c.quoteName(m_settings.table))));
    // MAX over no rows is null and counts as 0, so the first code is 1. If the highest row holds
    // 12 but 15 was once given, the result is 15 and the next code 16. Without a family only the
    // stored rows count.
    const qint64 held = mx.isNull() || !mx.isValid() ? 0 : mx.toLongLong();
    // A code a deleted row had is not given again.
    const numbers::Family *f = codeFamily();
    return f ? qMax(held, numbers::highestGiven(c, *f)) : held;
}

// The code shown at New may have been taken by another desk since; the insert takes the next
// one again while other desks' saves of the table wait (the unique index backs it).
qint64 MasterDataForm::codeAtSave(db::Connection &c)
{
    // The lock has to come before the highest code is read. If two desks both read 12 they would
    // both insert 13; this way the second waits, reads 13 and takes 14.
    c.lockForTransaction(m_settings.table);
    if (const numbers::Family *f = codeFamily())
        numbers::holdHighestGiven(c, *f);
    return highestCode(c) + 1;
}

// Stops at the first failure, so one message is shown at a time, and the focus goes to the box
// concerned.
bool MasterDataForm::ValidateEntry()
{
    // A new record's code is taken at save (the box may be empty when the server was away at New).
    if (hasCode() && Mode != New && codeValue() <= 0) {
        ui::message(m_settings.codeMissing, kSaveValidation, ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(txt_Code);
        return false;
    }
    // Nothing is told here on failure, so validateOwnFields has to show its own message before it
    // returns false.
    if (!validateOwnFields())
        return false;
    if (txt_Title->text().trimmed().isEmpty()) {
        ui::message(m_settings.titleMissing, kSaveValidation, ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(txt_Title);
        return false;
    }
    return true;
}

// The empty key means that no row is exempt from the name check. This check spares the user a
// failed save but holds no lock; checkAtSave decides.
bool MasterDataForm::ValidateNew()
{
    if (!ValidateEntry())
        return false;
    try {
        return !nameTaken(connection(), {});
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

// True means that the message has been shown and the focus moved, so callers just stop. nameInUse
// is the silent form, for use inside a transaction.
bool MasterDataForm::nameTaken(db::Connection &c, const QVariant &exceptKey)
{
    if (!nameInUse(c, exceptKey))
        return false;
    ui::message(m_settings.nameTaken, kRepetition, ui::Icon::Information, QMessageBox::Ok, this);
    focusIfEnabled(txt_Title);
    return true;
}

bool MasterDataForm::nameInUse(db::Connection &c, const QVariant &exceptKey) const
{
    // Names compare without letter case and surrounding blanks.
    QString sql = QStringLiteral("SELECT COUNT(*) AS RecCount FROM %1 WHERE %2")
                      .arg(c.quoteName(m_settings.table), db::Connection::sameText(c.quoteName(m_settings.nameColumn)));
    // Bound values follow the order of the marks, the name and then the exempt key. That key keeps
    // a record from clashing with its own stored name. With a scope set, the same name may exist
    // in another scope.
    QVariantList binds{txt_Title->text().trimmed()};
    if (exceptKey.isValid()) {
        sql += QStringLiteral(" AND %1 <> ?").arg(c.quoteName(m_settings.keyColumn));
        binds << exceptKey;
    }
    return c.scalar(scoped(sql), binds, 0).toLongLong() > 0;
}

// Takes the lock that checkAtSave asks for later. With one order on every desk, table before
// record, two desks cannot each hold what the other waits for.
void MasterDataForm::holdBeforeRecord(db::Connection &c, qint64)
{
    c.lockForTransaction(m_settings.table);
}

// Repeats the name check under the table lock, because two desks may both have passed validation
// with the same new name. It throws instead of opening a message box, so the write is abandoned
// and the lock is not kept while someone reads. Key 0 stands for a new row, with none exempt.
void MasterDataForm::checkAtSave(db::Connection &c, qint64 key)
{
    c.lockForTransaction(m_settings.table);
    if (nameInUse(c, key != 0 ? QVariant(key) : QVariant()))
        throw docrules::Refused(m_settings.nameTaken, kRepetition);
}

bool MasterDataForm::ValidateUpdate()
{
    if (!ValidateEntry())
        return false;
    db::Connection &c = connection();
    const QString T = c.quoteName(m_settings.table);
    const QString K = c.quoteName(m_settings.keyColumn);
    try {
        // Only a changed code is checked: two rows that came to share a code stay updatable.
        const QString C = hasCode() ? c.quoteName(m_settings.codeColumn) : QString();
        // Reads the code as stored now, not as it was when the record was shown. With 7 stored and
        // 7 in the box nothing more is asked; with 9 in the box the other rows holding 9 are
        // counted. Without a code column both sides are codeValue(), so nothing counts as changed.
        const QVariant stored = hasCode() ? c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(C, T, K), {m_nav.CurID})
                                          : QVariant(codeValue());
        // A row deleted on another desk has no code to compare; the update says it is gone.
        const bool changed = !stored.isNull() && stored.toLongLong() != codeValue();
        const qint64 codes = !changed ? 0
            : c.scalar(scoped(QStringLiteral("SELECT COUNT(*) AS RecCount FROM %1 WHERE %2 <> ? AND %3 = ?").arg(T, K, C)),
                       {m_nav.CurID, codeValue()}, 0).toLongLong();
        if (codes > 0) {
            ui::message(m_settings.codeTaken, kRepetition, ui::Icon::Information, QMessageBox::Ok, this);
            focusIfEnabled(txt_Code);
            return false;
        }
        if (nameTaken(c, m_nav.CurID))
            return false;
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
    return true;
}

// Supplies the columns for INSERT and UPDATE alike. newCode matters only when inserting; an update
// writes the code in the box. Unless updateWritesDiscontinue is set, an update leaves the stored
// Discontinue value as it is. ownValues must not repeat a column already listed here, as the
// statement would then name it twice.
QList<QPair<QString, QVariant>> MasterDataForm::entryValues(bool inserting, qint64 newCode)
{
    QList<QPair<QString, QVariant>> values{{m_settings.nameColumn, txt_Title->text().trimmed()}};
    if (hasCode())
        values.append({m_settings.codeColumn, inserting ? newCode : codeValue()});
    if (!m_settings.urduColumn.isEmpty())
        values.append({m_settings.urduColumn, txt_TitleUrdu->text().trimmed()});
    if (inserting || m_settings.updateWritesDiscontinue)
        values.append({QStringLiteral("Discontinue"), chk_Discontinue->isChecked() ? 1 : 0});
    return values + ownValues();
}

qint64 MasterDataForm::writeNew(db::Connection &c)
{
    // The series first, its table's turn and its mark (numbers::holdHighestGiven's order); then
    // the checks and the rows they hold.
    const qint64 code = hasCode() ? codeAtSave(c) : 0;
    checkAtSave(c, 0);
    QStringList columns, marks;
    QVariantList values;
    // The scope's values are added on insert only. They place the new row inside the scope that
    // the later checks search; an update leaves those columns alone.
    for (const auto &v : entryValues(true, code) + m_settings.scopeValues) {
        columns << c.quoteName(v.first);
        marks << QStringLiteral("?");
        values << v.second;
    }
    const qint64 key = c.insertReturning(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(c.quoteName(m_settings.table), columns.join(QStringLiteral(", ")),
                                                  marks.join(QStringLiteral(", "))),
                                         values, m_settings.keyColumn);
    if (hasCode())
        numbers::noteRow(c, m_settings.table, m_settings.keyColumn, key);
    // Runs on the same connection once the key is known, so rows that refer to the new record can
    // be written in the same transaction.
    afterWrite(c, key, true);
    return key;
}

void MasterDataForm::writeUpdate(db::Connection &c, qint64 key)
{
    checkAtSave(c, key);
    QStringList sets;
    QVariantList values;
    for (const auto &v : entryValues(false)) {
        sets << c.quoteName(v.first) + QStringLiteral(" = ?");
        values << v.second;
    }
    // The key goes last because its mark stands in the WHERE clause, after those of the SET list.
    values << key;
    const int rows = c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                .arg(c.quoteName(m_settings.table), sets.join(QStringLiteral(", ")),
                                     c.quoteName(m_settings.keyColumn)),
                            values);
    // Throwing here keeps noteRow and afterWrite from running for a row that is no longer there.
    if (rows == 0)
        throw db::Error(kRecordGone);
    if (hasCode())      // a typed code above the mark: the next ones follow it
        numbers::noteRow(c, m_settings.table, m_settings.keyColumn, key);
    afterWrite(c, key, false);
}

void MasterDataForm::showStored(qint64 key)
{
    // Read before FillGrid, which empties the list and loses the current row.
    const int listRow = Grid->currentRow();
    // The record just saved, by its key (not whatever row is newest or last in the list).
    navigate(key);
    Mode = SetMode(Browse);
    SetFieldState(1);
    FillGrid();
    // Keeps the place in the list, not the record: if row 4 was current, row 4 is current again
    // whatever it now holds. The range test covers a list that has become shorter. The busy flag
    // stops this selection from opening that row in place of the saved record.
    if (m_settings.saveKeepsListRow) {
        m_gridBusy = true;
        if (listRow >= 0 && listRow < Grid->rowCount())
            Grid->setCurrentCell(listRow, qMin(1, Grid->columnCount() - 1));
        m_gridBusy = false;
    } else {
        selectGridRowOfKey(key);
    }
    ShowRecord();
}

// beforeDelete runs first, while the row still exists, so it can clear what depends on the row; an
// exception from it prevents the delete.
void MasterDataForm::writeDelete(db::Connection &c, qint64 key)
{
    beforeDelete(c, key);
    RecordWindow::writeDelete(c, key);
}

void MasterDataForm::afterDelete(qint64 deletedKey)
{
    RecordWindow::afterDelete(deletedKey);
    FillGrid();
    // CurID is read after the frame's afterDelete, so the list follows the record the window has
    // moved to and not the deleted one.
    selectGridRowOfKey(m_nav.CurID);
}

void MasterDataForm::CancelEntry()
{
    if (!m_settings.reopenNewestOnCancel) {
        RecordWindow::CancelEntry();
        return;
    }
    // A refused confirmation leaves the entry and its mode untouched. Otherwise this path drops
    // any filter and shows the newest record, not the one that was open before the entry began.
    if (!ConfirmCancel())
        return;
    SetBaseQuery();
    navigate(nav::Newest);
    Mode = SetMode(Browse);
    ShowRecord();
    FillGrid();
    SetFieldState(1);
    focusIfEnabled(cmd_New);
}

// ---- the list ----------------------------------------------------------------------------

void MasterDataForm::SetupGrid()
{
    GridColumns(Grid, m_settings.gridColumns);
    QHeaderView *header = Grid->horizontalHeader();
    header->setMinimumHeight(qRound(header->sizeHint().height() * 1.5));
    Grid->setWordWrap(true);
}

// The columns of listSQL are matched to the grid by position and surplus ones are dropped. The
// first must be the record's key, since openGridRow and selectGridRowOfKey read it back from
// column 0. With a threshold of 20, a list of 19 rows stays at the top and one of 20 scrolls to
// its end.
void MasterDataForm::FillGrid()
{
    m_gridBusy = true;
    Grid->setRowCount(0);
    try {
        const Recordset rs = connection().query(m_settings.listSQL);
        const int cols = qMin(Grid->columnCount(), rs.columnCount());
        Grid->setRowCount(rs.rowCount());
        for (int r = 0; r < rs.rowCount(); ++r)
            for (int col = 0; col < cols; ++col) {
                const QVariant v = rs.value(r, col);
                auto *item = new QTableWidgetItem(v.isNull() ? QString() : v.toString());
                item->setTextAlignment(gridColumnAlignment(Grid, col));
                Grid->setItem(r, col, item);
            }
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    // With more rows than the grid shows at once, the last rows are brought into view.
    if (Grid->rowCount() + 1 > m_settings.fillThreshold && Grid->rowCount() > 0)
        Grid->scrollToItem(Grid->item(Grid->rowCount() - 1, 0), QAbstractItemView::PositionAtBottom);
    // Reached after a failed query too, because the exception is caught above; a flag left set
    // would stop row changes from opening records.
    m_gridBusy = false;
}

// Marks the row without opening it. When the key is not in the list, the current row stays as it
// was.
void MasterDataForm::selectGridRowOfKey(qint64 key)
{
    m_gridBusy = true;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        const QTableWidgetItem *item = Grid->item(r, 0);
        if (item && item->text().toLongLong() == key) {
            // Makes the second column current, or the first when the list has only one.
            Grid->setCurrentCell(r, qMin(1, Grid->columnCount() - 1));
            Grid->scrollToItem(Grid->item(r, 0));
            break;
        }
    }
    m_gridBusy = false;
}

// The row can be -1 when the list loses its current cell, hence the range test. The record is
// opened by its key and not by its position, so the list may be sorted differently from the
// navigation. The mode is not tested here; the list being disabled during entry keeps clicks away.
void MasterDataForm::openGridRow(int row)
{
    if (row < 0 || row >= Grid->rowCount() || !Grid->item(row, 0))
        return;
    navigate(Grid->item(row, 0)->text().toLongLong());
    ShowRecord();
}
