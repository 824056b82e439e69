/*
 * Runs a window for simple code-and-title records whose table, columns, texts and grid all come
 * from one settings object. m_nav holds the current record and the counts, Mode tells browsing
 * from editing and entering, and SetMode() and SetFieldState() bring buttons and fields in line
 * with it. setSettings() has to come before the first show, since load() and FirstLoad() run from
 * there and read the settings. Saving, updating and deleting check first, write in one transaction
 * together with a hook, then navigate again and refill the grid.
 */
#include "masterdataform.h"

#include "db.h"
#include "formhelpers.h"
#include "msgbox.h"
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

QString number(qint64 n) { return QString::number(n); }

QFrame *panel(const QString &name, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    // The selector carries the object name so that the background stays on this panel; a bare
    // QFrame rule would also reach the labels inside, as QLabel is a QFrame.
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: rgb(235, 235, 235); }").arg(name));
    return f;
}

} // namespace

MasterDataForm::MasterDataForm(QWidget *parent) : QWidget(parent)
{
    // An accepted close deletes the window, so nobody may go on using a plain pointer to it
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(this);

    lbl_Caption = new QLabel(this);
    lbl_Caption->setObjectName(QStringLiteral("lbl_Caption"));
    QFont cf(QStringLiteral("Arial"), 15);
    cf.setBold(true);
    lbl_Caption->setFont(cf);
    lbl_Caption->setStyleSheet(QStringLiteral("color: rgb(13, 29, 66);"));
    outer->addWidget(lbl_Caption);

    auto *middle = new QHBoxLayout;
    QFrame *frame1 = panel(QStringLiteral("Frame1"), this);
    auto *form = new QFormLayout(frame1);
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
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, frame2);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    cmd_New = button("cmd_New", QStringLiteral("&New"));
    cmd_Edit = button("cmd_Edit", QStringLiteral("&Edit"));
    cmd_Delete = button("cmd_Delete", QStringLiteral("&Delete"));
    cmd_Close = button("cmd_Close", QStringLiteral("&Close"));
    outer->addWidget(frame2);

    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    stb_Message->setSizeGripEnabled(false);
    m_panel1 = new QLabel(stb_Message);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    stb_Message->addWidget(m_panel1, 1);
    outer->addWidget(stb_Message);

    setTabOrder(txt_Code, chk_Discontinue);
    setTabOrder(chk_Discontinue, txt_Title);
    setTabOrder(txt_Title, txt_TitleUrdu);
    setTabOrder(txt_TitleUrdu, m_ownArea);

    connect(cmd_New, &QPushButton::clicked, this, &MasterDataForm::onNew);
    connect(cmd_Edit, &QPushButton::clicked, this, [this] { BeginEdit(); });
    connect(cmd_Delete, &QPushButton::clicked, this, [this] { DeleteRecord(); });
    connect(cmd_Close, &QPushButton::clicked, this, &MasterDataForm::onClose);
    connect(Grid, &QTableWidget::cellClicked, this, [this](int row, int) { openGridRow(row); });
    // Moving the current cell opens a record only when the settings ask for it. m_gridBusy shuts
    // out the moves made by FillGrid() and selectGridRowOfKey(), and comparing the rows ignores a
    // step sideways within the same row.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (m_settings.rowChangeOpensRow && !m_gridBusy && row != previous)
            openGridRow(row);
    });
}

MasterDataForm::~MasterDataForm() = default;

void MasterDataForm::setSettings(const MasterDataSettings &s)
{
    m_settings = s;
    // Without a dependency table or key of its own, the check before a delete uses the form's
    // table and key column. The defaults go into the kept copy, not into the caller's settings.
    if (m_settings.dependencyTable.isEmpty())
        m_settings.dependencyTable = s.table;
    if (m_settings.dependencyKey.isEmpty())
        m_settings.dependencyKey = s.keyColumn;
    setWindowTitle(s.windowTitle);
    lbl_Caption->setText(s.caption);
    chk_Discontinue->setObjectName(s.discontinueName);
    txt_Title->setMaxLength(s.titleMaxLength);
    txt_TitleUrdu->setMaxLength(s.titleMaxLength);
    const bool urdu = !s.urduColumn.isEmpty();
    txt_TitleUrdu->setVisible(urdu);
    // The label belongs to the form layout's row, so it has to be found and hidden separately;
    // otherwise the caption would stay beside an empty place.
    if (auto *form = qobject_cast<QFormLayout *>(txt_TitleUrdu->parentWidget()->layout()))
        if (QWidget *label = form->labelForField(txt_TitleUrdu))
            label->setVisible(urdu);
}

void MasterDataForm::setUserRights(const QString &rights)
{
    m_rights = rights;
    m_hasRights = true;
    // Before the first load there is no record count to judge by, and FirstLoad() sets the buttons
    // anyway. Later the current mode is applied again so that the new rights show at once.
    if (Loaded)
        Mode = SetMode(Mode);
}

// Until setUserRights() has been called, no word is refused. After that it is a plain text search:
// "ALLOWED EDIT" permits "EDIT" but not "DELETE", and "NOTHING" permits none of the three words
// SetMode() asks for.
bool MasterDataForm::allowed(const QString &word) const
{
    return !m_hasRights || m_rights.contains(word);     // the words as written, letter case included
}

db::Connection &MasterDataForm::connection() const { return gConnection(); }

QString MasterDataForm::statusText() const { return m_panel1->text(); }
void MasterDataForm::setStatus(const QString &text) { m_panel1->setText(text); }

void MasterDataForm::reportFailure(const std::exception &e)
{
    ShowErrorMessage(e);
}

// The scope is joined with AND, so the statement passed in must already have a WHERE and must not
// end in an ORDER BY. The brackets keep an OR inside the scope from widening the rest of the
// condition.
QString MasterDataForm::scoped(const QString &sql) const
{
    return m_settings.scope.isEmpty() ? sql : sql + QStringLiteral(" AND (%1)").arg(m_settings.scope);
}

qint64 MasterDataForm::codeValue() const
{
    // The number the text starts with (blanks skipped); 0 when it starts with none.
    static const QRegularExpression lead(QStringLiteral("^\\s*([+-]?\\d+)"));
    const auto m = lead.match(txt_Code->text());
    // "12A" gives 12 and "A12" gives 0. "-3" gives -3, which ValidateEntry() refuses together with
    // 0.
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// The mode is either one of the nav constants or the key of the record to open. A failure is shown
// here, and the callers in this class carry on with whatever m_nav then holds.
bool MasterDataForm::navigate(qint64 mode)
{
    try {
        return NavigateRecord(connection(), m_nav, m_settings.table, m_settings.keyColumn, mode);
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

// ---- load, activation, keys -------------------------------------------------------------

void MasterDataForm::load()
{
    Loaded = false;
    // The columns must exist before FirstLoad() fills the grid, because FillGrid() takes the
    // column count and alignments from them.
    SetupGrid();
    installEnterMovesFocus(this);
    if (!m_settings.urduColumn.isEmpty())
        installUrduKeyboard(txt_TitleUrdu);
    installEventFilter(this);
    // Only widgets that exist now get the filter. Fields of a derived form must be built before
    // the first show, or Escape and the select-on-focus will not work in them.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    CenterForm(this);
}

void MasterDataForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events can come more than once. The set-up runs a single time, while the data is loaded
    // whenever Loaded is still false.
    if (!m_shownOnce) {
        m_shownOnce = true;
        load();
    }
    if (!Loaded) {
        FirstLoad();
        // Set only after FirstLoad(), so that window activation does not move the focus and
        // setUserRights() does not touch the buttons while the first record is being read.
        Loaded = true;
    }
}

bool MasterDataForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && Loaded)
        focusIfEnabled(cmd_New);      // Save or Update while an entry is open
    return QWidget::event(event);
}

bool MasterDataForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape goes through the Close button and so through onClose(): it closes the window
        // while browsing and asks the cancel question while an entry is open.
        if (cmd_Close->isEnabled())
            cmd_Close->click();
        // The key is swallowed even when the button is disabled, so no field handles Escape in its
        // own way.
        return true;
    }
    if (event->type() == QEvent::FocusIn && qobject_cast<QLineEdit *>(watched))
        QTimer::singleShot(0, this, [this] { SelectAllText(); });   // after the click that placed the caret
    return QWidget::eventFilter(watched, event);
}

void MasterDataForm::SelectAllText()
{
    if (auto *box = qobject_cast<QLineEdit *>(focusWidget()))
        box->selectAll();
}

bool MasterDataForm::canClose()
{
    // Closing from outside the Close button, as from the title bar, passes through here too, so an
    // open entry is not simply dropped with the window.
    return shell::closeAllowedInMode(Mode == Browse, this, kSaveValidation);
}

void MasterDataForm::closeEvent(QCloseEvent *event)
{
    if (!canClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// ---- the roles ---------------------------------------------------------------------------

void MasterDataForm::SetBaseQuery()
{
    m_nav.BaseSQL = m_settings.baseSQL;
    // An empty filter makes navigation run over the whole base query again.
    m_nav.FilterSQL.clear();
}

void MasterDataForm::FirstLoad()
{
    setStatus(QStringLiteral("Please Wait while loading Previously Feeded data..."));
    // The lists come before ShowRecord(), because a combo box can only show a stored value that is
    // already in its list. A failure is shown and the rest of the load still goes on.
    try {
        fillOwnLists();
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    SetBaseQuery();
    // Navigation has to come before SetMode(), which reads the fresh FilteredCount to decide
    // whether Edit and Delete make sense.
    navigate(nav::Newest);
    Mode = SetMode(Browse);
    ShowRecord();
    FillGrid();
    SetFieldState(1);
    focusIfEnabled(cmd_New);
}

// Sets the buttons and hands the mode back without storing it; callers write Mode = SetMode(...).
// Leaving out the assignment would show the captions of one mode while onNew() and onClose() act
// on another.
int MasterDataForm::SetMode(int mode)
{
    switch (mode) {
    case Browse: {
        // With no record there is nothing to edit or delete, whatever the rights say.
        const bool any = m_nav.FilteredCount > 0;
        cmd_Edit->setEnabled(any && allowed(QStringLiteral("EDIT")));
        cmd_Delete->setEnabled(any && allowed(QStringLiteral("DELETE")));
        cmd_New->setEnabled(allowed(QStringLiteral("ADD NEW")));
        cmd_Close->setEnabled(true);
        cmd_New->setText(QStringLiteral("&New"));
        cmd_Close->setText(QStringLiteral("&Close"));
        break;
    }
    case Edit:
    case New:
        cmd_Edit->setEnabled(false);
        cmd_Delete->setEnabled(false);
        // The button keeps its name and changes only its caption; onNew() decides by Mode what a
        // press does.
        cmd_New->setText(mode == Edit ? QStringLiteral("&Update") : QStringLiteral("&Save"));
        cmd_Close->setText(QStringLiteral("&Cancel"));
        break;
    default:
        break;
    }
    return mode;
}

void MasterDataForm::setOwnFieldsEnabled(bool enabled)
{
    // Only direct children are switched, since a disabled container disables what it holds. Labels
    // are passed over so that they do not turn grey with the fields.
    for (QWidget *w : m_ownArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel *>(w))
            w->setEnabled(enabled);
}

void MasterDataForm::clearOwnFields()
{
    // Unlike setOwnFieldsEnabled(), the searches here go through all levels, so fields inside
    // nested containers are emptied too.
    for (QLineEdit *w : m_ownArea->findChildren<QLineEdit *>())
        w->clear();
    for (QPlainTextEdit *w : m_ownArea->findChildren<QPlainTextEdit *>())
        w->clear();
    for (QTextEdit *w : m_ownArea->findChildren<QTextEdit *>())
        w->clear();
    // Index -1 means nothing chosen; index 0 would put the first entry of the list into a new
    // record.
    for (QComboBox *w : m_ownArea->findChildren<QComboBox *>())
        w->setCurrentIndex(-1);
    for (QCheckBox *w : m_ownArea->findChildren<QCheckBox *>())
        w->setChecked(false);
}

QWidget *MasterDataForm::firstField() const { return txt_Title; }

// State 0 opens the fields for entry, 1 locks them and 2 empties them without changing whether
// they are open. Because 2 is independent of the others, BeginNew() needs both 0 and 2, while
// BeginEdit() uses 0 alone to keep the values.
void MasterDataForm::SetFieldState(int state)
{
    switch (state) {
    case 0:
    case 1: {
        const bool open = state == 0;
        // The code stays locked in both states: it comes from NextCode() or from the stored
        // record.
        txt_Code->setEnabled(false);
        txt_Title->setEnabled(open);
        txt_TitleUrdu->setEnabled(open);
        chk_Discontinue->setEnabled(open);
        setOwnFieldsEnabled(open);
        // The grid works only while the fields are locked. A click on another row during an entry
        // would run ShowRecord() over what was typed.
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

void MasterDataForm::ShowRecord()
{
    // Emptying first means that an empty record set leaves blank fields, and that nothing of the
    // previous record remains where the new one has no value.
    SetFieldState(2);
    setStatus(QStringLiteral("Record(s) : ") + number(m_nav.RecNo) + QLatin1Char('/') + number(m_nav.FilteredCount));
    const Recordset &rs = m_nav.Rs;
    if (rs.rowCount() == 0)
        return;
    txt_Code->setText(rs.text(0, m_settings.codeColumn));
    txt_Title->setText(rs.text(0, m_settings.nameColumn));
    if (!m_settings.urduColumn.isEmpty())
        txt_TitleUrdu->setText(rs.text(0, m_settings.urduColumn));
    // The column index is tested first because the base query need not select this column; the box
    // is then left unticked.
    chk_Discontinue->setChecked(rs.columnIndex(QStringLiteral("Discontinue")) >= 0
                                && rs.integer(0, QStringLiteral("Discontinue")) != 0);
    showOwnFields(rs);
}

void MasterDataForm::onNew()
{
    switch (Mode) {
    case Browse: BeginNew(); break;
    case New: SaveNewRecord(); break;
    case Edit: UpdateRecord(); break;
    default: break;
    }
}

void MasterDataForm::BeginNew()
{
    // A new entry is opened, then emptied, then given its code. Emptying after the code was set
    // would wipe the code again.
    Mode = SetMode(New);
    SetFieldState(0);
    SetFieldState(2);
    try {
        // If the lookup fails the code box stays empty, codeValue() gives 0 and ValidateEntry()
        // refuses to save.
        txt_Code->setText(number(NextCode()));
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    // The new record is counted as if it were already there: with 12 records the text reads "New
    // Record:13/13".
    setStatus(QStringLiteral("New Record:") + number(m_nav.FilteredCount + 1) + QLatin1Char('/')
              + number(m_nav.FilteredCount + 1));
    focusIfEnabled(firstField());
}

qint64 MasterDataForm::NextCode()
{
    db::Connection &c = connection();
    // WHERE 0 = 0 is always true and only gives scoped() a condition to add to.
    const QVariant mx = c.scalar(scoped(QStringLiteral("SELECT MAX(%1) AS MxVNo FROM %2 WHERE 0 = 0")
                                            .arg(c.quoteName(m_settings.codeColumn), c.quoteName(m_settings.table))));
    // MAX over no rows is null, so the first code is 1. With a highest code of 41 the next is 42;
    // gaps below it are not filled.
    return mx.isNull() || !mx.isValid() ? 1 : mx.toLongLong() + 1;
}

// The checks run in the order code, own fields, title, and stop at the first that fails, so the
// user meets one problem at a time.
bool MasterDataForm::ValidateEntry()
{
    if (codeValue() <= 0) {
        ui::message(m_settings.codeMissing, kSaveValidation, ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(txt_Code);
        return false;
    }
    if (!validateOwnFields())
        return false;
    if (txt_Title->text().trimmed().isEmpty()) {
        ui::message(m_settings.titleMissing, kSaveValidation, ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(txt_Title);
        return false;
    }
    return true;
}

bool MasterDataForm::ValidateNew()
{
    if (!ValidateEntry())
        return false;
    db::Connection &c = connection();
    // The count runs through scoped(), so a title used under another scope does not stand in the
    // way.
    qint64 taken = 0;
    try {
        // Names compare without letter case and surrounding blanks.
        taken = c.scalar(scoped(QStringLiteral("SELECT COUNT(*) AS RecCount FROM %1 WHERE %2")
                                    .arg(c.quoteName(m_settings.table), db::Connection::sameText(c.quoteName(m_settings.nameColumn)))),
                         {txt_Title->text().trimmed()}, 0).toLongLong();
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
    if (taken > 0) {
        ui::message(m_settings.nameTaken, kRepetition, ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(txt_Title);
        return false;
    }
    return true;
}

bool MasterDataForm::ValidateUpdate()
{
    if (!ValidateEntry())
        return false;
    db::Connection &c = connection();
    const QString T = c.quoteName(m_settings.table);
    const QString K = c.quoteName(m_settings.keyColumn);
    try {
        // The record itself is left out by its key; otherwise saving an unchanged code would find
        // that very record and report it as taken. The values follow the marks: key first, then
        // code.
        const qint64 codes = c.scalar(scoped(QStringLiteral("SELECT COUNT(*) AS RecCount FROM %1 WHERE %2 <> ? AND %3 = ?")
                                                 .arg(T, K, c.quoteName(m_settings.codeColumn))),
                                      {m_nav.CurID, codeValue()}, 0).toLongLong();
        if (codes > 0) {
            ui::message(m_settings.codeTaken, kRepetition, ui::Icon::Information, QMessageBox::Ok, this);
            focusIfEnabled(txt_Code);
            return false;
        }
        // The same test for the title, again without the record being edited, so a change of
        // letter case alone goes through.
        const qint64 names = c.scalar(scoped(QStringLiteral("SELECT COUNT(*) AS RecCount FROM %1 WHERE %2 <> ? AND %3")
                                                 .arg(T, K, db::Connection::sameText(c.quoteName(m_settings.nameColumn)))),
                                      {m_nav.CurID, txt_Title->text().trimmed()}, 0).toLongLong();
        if (names > 0) {
            ui::message(m_settings.nameTaken, kRepetition, ui::Icon::Information, QMessageBox::Ok, this);
            focusIfEnabled(txt_Title);
            return false;
        }
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
    return true;
}

void MasterDataForm::SaveNewRecord()
{
    if (!ValidateNew())
        return;
    db::Connection &c = connection();
    // Columns and values must grow in step, as each value is bound to the column at the same
    // position. Anything added to one list needs its partner in the other.
    QStringList columns{c.quoteName(m_settings.codeColumn), c.quoteName(m_settings.nameColumn)};
    QVariantList values{codeValue(), txt_Title->text().trimmed()};
    if (!m_settings.urduColumn.isEmpty()) {
        columns << c.quoteName(m_settings.urduColumn);
        values << txt_TitleUrdu->text().trimmed();
    }
    columns << QStringLiteral("Discontinue");
    values << (chk_Discontinue->isChecked() ? 1 : 0);
    // The scope's own values are stored with the new row so that scoped queries find it later.
    // UpdateRecord() leaves them out, so an edit does not write them again.
    for (const auto &v : ownValues() + m_settings.scopeValues) {
        columns << c.quoteName(v.first);
        values << v.second;
    }
    // One mark for each value: code, title and Discontinue alone give "?, ?, ?".
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    qint64 key = 0;
    try {
        db::Transaction t(c);
        key = c.insertReturning(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(c.quoteName(m_settings.table), columns.join(QStringLiteral(", ")),
                                         marks.join(QStringLiteral(", "))),
                                values, m_settings.keyColumn);
        // The hook runs before the commit and receives the new key, so what it writes on this
        // connection stands or falls with the row. The last argument tells a new record from an
        // update.
        afterWrite(c, key, true);
        t.commit();
    } catch (const std::exception &e) {
        reportFailure(e);          // nothing written; the entry stays as typed
        return;
    }
    // The record just saved, by its key (not whatever row is newest or last in the list).
    navigate(key);
    Mode = SetMode(Browse);
    // FillGrid() removes all rows and with them the selection, so the saved record can be selected
    // only afterwards.
    FillGrid();
    selectGridRowOfKey(key);
    ShowRecord();
    SetFieldState(1);
}

void MasterDataForm::BeginEdit()
{
    if (!ConfirmEdit())
        return;
    // The fields are opened without being emptied, so editing starts from the values on show.
    Mode = SetMode(Edit);
    SetFieldState(0);
    focusIfEnabled(firstField());
}

bool MasterDataForm::ConfirmEdit()
{
    // Without a loaded row there would be no key for the update to aim at.
    if (m_nav.Rs.rowCount() == 0) {
        ui::message(QStringLiteral("Please Select The Proper Record."), m_settings.noRecordTitle,
                    ui::Icon::Information, QMessageBox::Ok, this);
        return false;
    }
    return ui::message(QStringLiteral("Are you sure you want to Edit this Record..."), QStringLiteral("Edit Confirmation"),
                       ui::Icon::Information, QMessageBox::Yes | QMessageBox::No, this)
        == QMessageBox::Yes;
}

void MasterDataForm::UpdateRecord()
{
    if (!ValidateUpdate())
        return;
    db::Connection &c = connection();
    QStringList sets{c.quoteName(m_settings.codeColumn) + QStringLiteral(" = ?"),
                     c.quoteName(m_settings.nameColumn) + QStringLiteral(" = ?")};
    QVariantList values{codeValue(), txt_Title->text().trimmed()};
    if (!m_settings.urduColumn.isEmpty()) {
        sets << c.quoteName(m_settings.urduColumn) + QStringLiteral(" = ?");
        values << txt_TitleUrdu->text().trimmed();
    }
    sets << QStringLiteral("Discontinue = ?");
    values << (chk_Discontinue->isChecked() ? 1 : 0);
    for (const auto &v : ownValues()) {
        sets << c.quoteName(v.first) + QStringLiteral(" = ?");
        values << v.second;
    }
    // The key goes last because the WHERE mark comes after all the SET marks. With code, title and
    // Discontinue there are three SET values, and the key is the fourth.
    values << m_nav.CurID;
    const qint64 key = m_nav.CurID;
    try {
        db::Transaction t(c);
        c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                   .arg(c.quoteName(m_settings.table), sets.join(QStringLiteral(", ")), c.quoteName(m_settings.keyColumn)),
               values);
        afterWrite(c, key, false);
        t.commit();
    } catch (const std::exception &e) {
        reportFailure(e);
        // Mode is still Edit and the fields are untouched, so the user can correct the entry and
        // press Update again.
        return;
    }
    navigate(key);     // the stored values of the same record
    Mode = SetMode(Browse);
    SetFieldState(1);
    FillGrid();
    selectGridRowOfKey(key);
    ShowRecord();
}

bool MasterDataForm::ConfirmDelete()
{
    // No is the safe answer: anything but Yes keeps the record.
    return ui::message(QStringLiteral("Are you sure you want to Delete this Record..."), QStringLiteral("Delete Confirmation"),
                       ui::Icon::Critical, QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No)
        == QMessageBox::Yes;
}

bool MasterDataForm::deleteAllowed(qint64 key)
{
    try {
        QString message;
        return !HasDependentRecords(connection(), m_settings.dependencyTable, m_settings.dependencyKey, number(key), message);
    } catch (const std::exception &e) {
        reportFailure(e);
        // A check that could not be carried out counts as a refusal, so the record stays.
        return false;
    }
}

void MasterDataForm::DeleteRecord()
{
    // Kept in a variable because navigate() below moves m_nav to another record.
    const qint64 deleted = m_nav.CurID;
    // Dependent records are looked for before the question, so the user is not asked to confirm a
    // delete that would be refused.
    if (!deleteAllowed(deleted))
        return;
    if (!ConfirmDelete())
        return;
    db::Connection &c = connection();
    try {
        db::Transaction t(c);
        // Runs inside the transaction while the row still exists, so rows that hang on it can go
        // first and come back if the delete fails.
        beforeDelete(c, deleted);
        c.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.quoteName(m_settings.table), c.quoteName(m_settings.keyColumn)),
               {deleted});
        t.commit();
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    // The previous record, the next one when it was the first, the newest (if any) when it was the only one.
    const qint64 next = deleted > m_nav.MinID ? qint64(nav::Previous) : deleted >= m_nav.MaxID ? qint64(nav::Newest) : qint64(nav::Next);
    // MinID and MaxID still date from before the delete. With keys 3, 7 and 9, deleting 7 or 9
    // asks for Previous and deleting 3 for Next; a lone record 5 is both first and last and asks
    // for Newest.
    navigate(next);
    Mode = SetMode(Browse);
    FillGrid();
    // CurID is now the neighbour's key, no longer the deleted one.
    selectGridRowOfKey(m_nav.CurID);
    ShowRecord();
}

void MasterDataForm::onClose()
{
    if (Mode == Browse) {
        CloseForm(this);
        return;
    }
    if (Mode != Edit && Mode != New)
        return;
    const ui::Icon icon = m_settings.cancelIcon == MasterDataSettings::CancelIcon::Critical ? ui::Icon::Critical : ui::Icon::Question;
    if (ui::message(m_settings.cancelQuestion, m_settings.cancelTitle, icon, QMessageBox::Yes | QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    // This way of cancelling starts over: the filter is dropped, the newest record is read and the
    // grid is refilled. The other way keeps the position and the filter.
    if (m_settings.reopenNewestOnCancel) {
        SetBaseQuery();
        navigate(nav::Newest);
        Mode = SetMode(Browse);
        ShowRecord();
        FillGrid();
        SetFieldState(1);
    } else {
        // Nothing is read from the database here: m_nav was not changed by the entry, so
        // ShowRecord() can draw the record again from it.
        Mode = SetMode(Browse);
        SetFieldState(1);
        ShowRecord();          // the record as stored; what was typed is dropped
    }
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

void MasterDataForm::FillGrid()
{
    // Emptying and filling the rows can change the current cell. The flag keeps those signals from
    // opening records halfway through.
    m_gridBusy = true;
    Grid->setRowCount(0);
    try {
        const Recordset rs = connection().query(m_settings.listSQL);
        // The smaller count is used, so surplus query columns are left out and surplus grid
        // columns stay empty. The first query column must be the record key, because
        // selectGridRowOfKey() and openGridRow() read it from column 0.
        const int cols = qMin(Grid->columnCount(), rs.columnCount());
        Grid->setRowCount(rs.rowCount());
        for (int r = 0; r < rs.rowCount(); ++r)
            for (int col = 0; col < cols; ++col) {
                const QVariant v = rs.value(r, col);
                auto *item = new QTableWidgetItem(v.isNull() ? QString() : v.toString());
                item->setTextAlignment(gridColumnAlignment(Grid, col));
                // The grid takes ownership of the item and deletes it when the rows are cleared.
                Grid->setItem(r, col, item);
            }
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    // With more rows than the grid shows at once, the last rows are brought into view.
    if (Grid->rowCount() + 1 > m_settings.fillThreshold && Grid->rowCount() > 0)
        Grid->scrollToItem(Grid->item(Grid->rowCount() - 1, 0), QAbstractItemView::PositionAtBottom);
    // A failed query is caught above, so this line is reached then too. Left set, the flag would
    // stop row changes from opening records.
    m_gridBusy = false;
}

void MasterDataForm::selectGridRowOfKey(qint64 key)
{
    // The record is already loaded when a row is marked here, so the change of cell must not open
    // it a second time.
    m_gridBusy = true;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        const QTableWidgetItem *item = Grid->item(r, 0);
        if (item && item->text().toLongLong() == key) {
            // The second column becomes current, or the first when the grid has only one. A key
            // that is not in the list leaves the selection as it was.
            Grid->setCurrentCell(r, qMin(1, Grid->columnCount() - 1));
            Grid->scrollToItem(Grid->item(r, 0));
            break;
        }
    }
    m_gridBusy = false;
}

void MasterDataForm::openGridRow(int row)
{
    // Row -1 arrives when the grid loses its current cell, for example on being emptied, and a row
    // without a first item has no key to open.
    if (row < 0 || row >= Grid->rowCount() || !Grid->item(row, 0))
        return;
    // The key in the first column is passed as the navigation mode, which opens exactly that
    // record whatever its place in the list.
    navigate(Grid->item(row, 0)->text().toLongLong());
    ShowRecord();
}
