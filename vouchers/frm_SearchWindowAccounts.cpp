/*
 * Lets the user filter vouchers of one kind, lists the matches and hands back the one picked. The
 * kind comes in through the global gSelectedSearchWindow and the chosen ID goes out through
 * gSelectedId, with the dialog result telling a pick from a cancel. The first show sets captions,
 * columns and default filters; Show() then searches and fills the grid, and a click, Space or
 * Enter on a row ends the dialog. Changing the number or a date filter empties the grid, so old
 * rows don't stand beside a new filter.
 */
#include "frm_SearchWindowAccounts.h"

#include "core/clock.h"
#include "vouchers.h"

#include "core/db.h"
#include "shell/config.h"
#include "ui/msgbox.h"
#include "ui/typeddates.h"
#include "ui/windowhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

frm_SearchWindowAccounts::frm_SearchWindowAccounts(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_SearchWindowAccounts"));
    setWindowTitle(QStringLiteral(" Search Window -"));
    // The two QFrame selectors match the object names given to the frames below; renaming a frame
    // there loses its background.
    setStyleSheet(QStringLiteral("QDialog { background: white; } QFrame#fra_Filter, QFrame#fra_Grid { background: rgb(235, 235, 235); }"));
    lbl_Caption = captionLabel(QStringLiteral("Search Window - "), this);
    dbc_Session = named(new QComboBox, "dbc_Session");
    dbc_BusinessUnit = named(new QComboBox, "dbc_BusinessUnit");
    dbc_BusinessUnit->setEditable(true);
    txt_VNo = named(new QLineEdit, "txt_VNo");
    txt_VNo->setAlignment(Qt::AlignCenter);
    // Shows only the prefix, filled in by FirstLoad(); the number to search for is typed in
    // txt_refNo beside it.
    txt_VNo->setEnabled(false);
    txt_refNo = named(new QLineEdit, "txt_refNo");
    txt_refNo->setAlignment(Qt::AlignCenter);
    dtp_From = named(new QDateEdit, "dtp_From");
    dtp_To = named(new QDateEdit, "dtp_To");
    for (QDateEdit *d : {dtp_From, dtp_To}) {
        d->setLocale(QLocale::c());
        d->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
        d->setCalendarPopup(true);
    }
    chk_From = named(new QCheckBox, "chk_From");
    chk_To = named(new QCheckBox, "chk_To");
    cmd_Clear = named(new QPushButton(QStringLiteral("C&lear")), "cmd_Clear");
    cmd_Show = named(new QPushButton(QStringLiteral("Sho&w")), "cmd_Show");
    Cmd_Cancel = named(new QPushButton(QStringLiteral("&Cancel")), "Cmd_Cancel");
    // An auto-default button takes over Enter while it has focus. Turning that off here keeps
    // Enter on Show until the grid is entered.
    cmd_Clear->setAutoDefault(false);
    Cmd_Cancel->setAutoDefault(false);
    cmd_Show->setDefault(true);
    Grid = named(new QTableWidget, "Grid");
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setWordWrap(true);
    Grid->verticalHeader()->hide();
    StatusBar1 = named(new QStatusBar, "StatusBar1");
    m_panel = named(new QLabel, "Panel1");
    StatusBar1->addWidget(m_panel, 1);

    auto *filter = named(new QFrame, "fra_Filter");
    auto *g = new QGridLayout(filter);
    auto put = [g](int row, int col, const QString &label, QWidget *w) {
        g->addWidget(new QLabel(label), row, col);
        g->addWidget(w, row, col + 1);
    };
    put(0, 0, QStringLiteral("Session :"), dbc_Session);
    put(0, 2, QStringLiteral("Business Unit :"), dbc_BusinessUnit);
    put(1, 0, QStringLiteral("V, No :"), txt_VNo);
    g->addWidget(txt_refNo, 1, 2, 1, 2);
    auto dated = [](QCheckBox *tick, QDateEdit *date) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(tick);
        h->addWidget(date, 1);
        return w;
    };
    put(2, 0, QStringLiteral("Date From :"), dated(chk_From, dtp_From));
    put(2, 2, QStringLiteral("Date To :"), dated(chk_To, dtp_To));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {cmd_Clear, cmd_Show, Cmd_Cancel})
        buttons->addWidget(b);
    g->addLayout(buttons, 3, 0, 1, 4);
    auto *gridFrame = named(new QFrame, "fra_Grid");
    auto *gv = new QVBoxLayout(gridFrame);
    gv->addWidget(Grid);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(lbl_Caption);
    outer->addWidget(filter);
    outer->addWidget(gridFrame, 1);
    outer->addWidget(StatusBar1);

    connect(cmd_Show, &QPushButton::clicked, this, &frm_SearchWindowAccounts::Show);
    connect(cmd_Clear, &QPushButton::clicked, this, &frm_SearchWindowAccounts::Clear);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A single click is enough to pick the row and close the dialog.
    connect(Grid, &QTableWidget::cellClicked, this, [this] { PickVoucher(); });
    connect(txt_refNo, &QLineEdit::textChanged, this, &frm_SearchWindowAccounts::ClearResultGrid);
    connect(dtp_From, &QDateEdit::dateChanged, this, &frm_SearchWindowAccounts::ClearResultGrid);
    connect(dtp_To, &QDateEdit::dateChanged, this, &frm_SearchWindowAccounts::ClearResultGrid);
    connect(chk_To, &QCheckBox::toggled, this, [this] {
        dtp_To->setEnabled(chk_To->isChecked());
        ClearResultGrid();
    });
    // Unticking From also unticks To, whose own handler then disables its date field.
    connect(chk_From, &QCheckBox::toggled, this, [this](bool on) {
        dtp_From->setEnabled(on);
        if (!on)
            chk_To->setChecked(false);
        ClearResultGrid();
    });
    Grid->installEventFilter(this);
    resize(860, 520);
}

frm_SearchWindowAccounts::~frm_SearchWindowAccounts() = default;

// Guards the casts of the global to vouchers::Kind. With any other value the window still opens,
// but without kind caption, columns or prefix, and Show() runs no search.
bool frm_SearchWindowAccounts::knownKind() const
{
    return gSelectedSearchWindow == int(vouchers::Kind::Payment) || gSelectedSearchWindow == int(vouchers::Kind::Receipt)
        || gSelectedSearchWindow == int(vouchers::Kind::Journal);
}

void frm_SearchWindowAccounts::showEvent(QShowEvent *event)
{
    // Show events can come more than once, for example after minimising; the flag keeps the user's
    // filters and results from being reset then.
    if (!m_loaded) {
        gExists = true;
        if (knownKind()) {
            setWindowTitle(vouchers::info(vouchers::Kind(gSelectedSearchWindow)).searchCaption);
            lbl_Caption->setText(windowTitle());
            // SetupGrid
            GridColumns(Grid, {QStringLiteral("ID"), 0, 1, QStringLiteral("Session"), 1850, 1, QStringLiteral("V.No"), 1200, 4,
                               QStringLiteral("V.Date"), 1300, 4, QStringLiteral("Amount"), 1100, 4,
                               QStringLiteral("Business Unit"), 2250, 1, QStringLiteral("Remarks"), 2600, 1});
        }
        FirstLoad();
        m_loaded = true;
    }
    QDialog::showEvent(event);
}

// The setters below fire the signals connected in the constructor, which enable the date fields
// and empty the still empty grid. If the sessions can't be read, the error is shown and the window
// opens with no session to choose.
void frm_SearchWindowAccounts::FirstLoad()
{
    dtp_From->setDate(gSessionFrom);
    dtp_To->setDate(db::today());
    chk_From->setChecked(true);
    chk_To->setChecked(true);
    try {
        FillCombo();
    } catch (const std::exception &e) {
        ui::error(QString::fromUtf8(e.what()), QStringLiteral("Error occured"), this);
    }
    m_panel->setText(QStringLiteral("Ready"));
    if (knownKind())
        txt_VNo->setText(vouchers::info(vouchers::Kind(gSelectedSearchWindow)).prefix + QLatin1Char('-'));
}

void frm_SearchWindowAccounts::FillCombo()
{
    // Runs before the combo is cleared, so a failing query leaves the list as it was. The highest
    // SessionID comes first and is preselected; the ID travels as item data for the search filter.
    const Recordset rs = gConnection().query(QStringLiteral("SELECT SessionID, SessionTitle FROM SessionInfo WHERE (CurrentSession = 1) "
                                                            "ORDER BY SessionID DESC"));
    dbc_Session->clear();
    for (int r = 0; r < rs.rowCount(); ++r)
        dbc_Session->addItem(rs.text(r, QStringLiteral("SessionTitle")), rs.integer(r, QStringLiteral("SessionID")));
    dbc_Session->setCurrentIndex(rs.isEmpty() ? -1 : 0);
}

void frm_SearchWindowAccounts::Show()
{
    // Stops before the search when the typed dates are not accepted.
    if (!ui::typedDatesRead(this))
        return;
    if (knownKind())
        FillResultGrid();
    // Focus moves to the grid even when nothing was found, and the event filter then takes the
    // default away from Show.
    Grid->setFocus();
}

void frm_SearchWindowAccounts::FillResultGrid()
{
    vouchers::SearchFilter f;
    // With no session chosen, sessionId keeps its default value.
    if (dbc_Session->currentIndex() >= 0)
        f.sessionId = dbc_Session->currentData();
    f.number = txt_refNo->text().trimmed();
    // The To date counts only together with From: when From is unticked, both dates stay unset in
    // the filter, whatever chk_To says.
    if (chk_From->isChecked()) {
        f.from = dtp_From->date();
        if (chk_To->isChecked())
            f.to = dtp_To->date();
    }
    Recordset rs;
    try {
        rs = vouchers::search(gConnection(), vouchers::Kind(gSelectedSearchWindow), f);
    } catch (const std::exception &e) {
        // A failed search changes nothing.
        ui::error(QString::fromUtf8(e.what()), QStringLiteral("Error occured"), this);
        return;
    }
    // Replaced only after a successful search, so the shared recordset and the visible rows change
    // together.
    gCurrentRs = rs;
    ClearResultGrid();
    m_panel->setText(QStringLiteral("%1 Items Found.").arg(rs.rowCount()));
    Grid->setRowCount(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r) {
        // The order must match the headings set in showEvent(), and the ID must stay first because
        // PickVoucher() reads it from there. A null date or amount gives an empty cell. The C
        // locale keeps month names English on any system: 5 March 2024 becomes 05-Mar-2024.
        const QStringList cells{rs.text(r, QStringLiteral("VoucherID")),
                                rs.text(r, QStringLiteral("SessionTitle")),
                                rs.text(r, QStringLiteral("VoucherNo")),
                                rs.isNull(r, QStringLiteral("VoucherDate"))
                                    ? QString()
                                    : QLocale::c().toString(rs.date(r, QStringLiteral("VoucherDate")), QStringLiteral("dd-MMM-yyyy")),
                                rs.isNull(r, QStringLiteral("NetAmount")) ? QString() : rs.decimal(r, QStringLiteral("NetAmount")).toString(),
                                gCompanyName,
                                rs.text(r, QStringLiteral("MasterRemarks"))};
        for (int col = 0; col < cells.size(); ++col) {
            auto *item = new QTableWidgetItem(cells.at(col));
            item->setTextAlignment(gridColumnAlignment(Grid, col));
            // The grid takes ownership of the item and deletes it when its row goes.
            Grid->setItem(r, col, item);
        }
    }
    // Column 1 is used because the ID column has width 0. With the first row current, Enter picks
    // it at once.
    if (rs.rowCount() > 0)
        Grid->setCurrentCell(0, 1);
}

// Removes the rows but keeps the headings; gCurrentRs and the status text are left alone.
void frm_SearchWindowAccounts::ClearResultGrid()
{
    Grid->setRowCount(0);
}

// The chosen session and the date values stay. With both ticks off and the number empty, the next
// search is narrowed by the session alone.
void frm_SearchWindowAccounts::Clear()
{
    ClearResultGrid();
    dbc_BusinessUnit->setEditText(QString());
    txt_refNo->clear();
    chk_To->setChecked(false);
    chk_From->setChecked(false);
    m_panel->setText(QStringLiteral("Ready..."));
}

void frm_SearchWindowAccounts::PickVoucher()
{
    const int row = Grid->currentRow();
    // Covers Enter or Space in an empty grid, where there is no current row: nothing is picked and
    // the dialog stays open.
    if (row < 0 || Grid->rowCount() == 0 || !Grid->item(row, 0))
        return;
    // Stored before accept(), so the ID is in place when the dialog reports its result.
    gSelectedId = Grid->item(row, 0)->text().toLongLong();
    accept();
}

// Both accept() and reject() end here, so gExists is reset after a pick, Cancel or Escape alike.
void frm_SearchWindowAccounts::done(int result)
{
    gExists = false;
    QDialog::done(result);
}

bool frm_SearchWindowAccounts::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid) {
        if (event->type() == QEvent::FocusIn) {
            // From now on Enter picks in the grid; Show is no longer the default.
            cmd_Show->setDefault(false);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                PickVoucher();
                // The key is consumed even when nothing was picked, so neither the table nor the
                // dialog's default button handling sees it. Other keys and the focus event go on
                // as usual.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
