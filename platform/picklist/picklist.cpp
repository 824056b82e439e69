/*
 * Runs a pick list's query and turns the user's choice of one row into a Result. Both forms of
 * show end in the one that takes a connection: it queries, then hands the rows to the test hook if
 * one is set, or else to a modal PickListDialog. The dialog narrows its grid through matchingRows
 * and builds its result through pickRow, both usable without a window. The hook and the grid's
 * font size are held for the whole program, so a size set by one list carries over to the next.
 * Grid row numbers are recordset row numbers throughout, because filtering hides rows and does not
 * remove them.
 */
#include "picklist.h"

#include "db.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace picklist {

namespace {
Hook &hook() { static Hook h; return h; }
qreal &fontSize() { static qreal s = 8.25; return s; }     // the list's design-time size

// A twip is 1/1440 inch, so 10500 twips at 96 dpi are 10500 * 96 / 1440 = 700 pixels. Without a
// widget to ask, 96 dpi is assumed.
int pixels(int twips, const QWidget *w)
{
    const qreal dpi = w ? w->logicalDpiX() : 96.0;
    return qRound(twips * dpi / 1440.0);
}
} // namespace

void setHook(Hook h) { hook() = std::move(h); }
bool hasHook() { return bool(hook()); }
qreal currentFontSize() { return fontSize(); }

bool matches(const QVariant &searchValue, const QString &typed, int wildcard)
{
    // This test stands before the one for a missing value, so that an empty search box also keeps
    // the rows whose search field is NULL.
    if (typed.isEmpty())
        return true;
    if (!searchValue.isValid() || searchValue.isNull())
        return false;
    const QString value = searchValue.toString();
    // Mode 2 (every list uses it) finds the text anywhere; the others from the start.
    return wildcard == 2 ? value.contains(typed, Qt::CaseInsensitive)
                         : value.startsWith(typed, Qt::CaseInsensitive);
}

QList<int> matchingRows(const Recordset &rows, const QString &searchField, const QString &typed, int wildcard)
{
    QList<int> out;
    // When the query lacks the search field, each row is matched as having no value: empty text
    // keeps them all, other text keeps none.
    const int col = rows.columnIndex(searchField);
    for (int r = 0; r < rows.rowCount(); ++r)
        if (matches(col < 0 ? QVariant() : rows.value(r, col), typed, wildcard))
            out << r;
    return out;
}

// A row out of range or a key field the query lacks gives the default Result, which is Cancelled.
// A missing display field only leaves the display text empty, and the pick still counts.
Result pickRow(const Request &request, const Recordset &rows, int row)
{
    Result res;
    if (row < 0 || row >= rows.rowCount())
        return res;
    const int key = rows.columnIndex(request.keyField);
    const int display = rows.columnIndex(request.displayField);
    if (key < 0)
        return res;
    res.status = Result::Picked;
    res.value = rows.value(row, key);
    res.display = display < 0 ? QString() : rows.value(row, display).toString();
    return res;
}

Result show(const Request &request, QWidget *parent)
{
    db::Connection *c = gConnectionPtr();
    if (!c) {
        Result r;
        r.status = Result::Failed;
        r.error = QStringLiteral("There is no database connection.");
        return r;
    }
    return show(request, *c, parent);
}

Result show(const Request &request, db::Connection &c, QWidget *parent)
{
    // Stored before the query runs, so the size stays set for later lists even when this query
    // fails.
    if (request.fontSize > 0)
        fontSize() = request.fontSize;
    Recordset rows;
    try {
        rows = c.query(request.sql, request.params);
    } catch (const db::Error &e) {
        Result r;
        r.status = Result::Failed;
        r.error = e.message();
        return r;
    }
    // Asked after the query, so a test with a hook still runs the request's SQL and gets its
    // Failed result when that fails.
    if (hook())
        return hook()(request, rows);
    PickListDialog dlg(request, rows, parent);
    // The code exec returns is not needed: the dialog's result stays Cancelled unless pick has
    // replaced it.
    dlg.exec();
    return dlg.result();
}

PickListDialog::PickListDialog(const Request &request, const Recordset &rows, QWidget *parent)
    : QDialog(parent), m_request(request), m_rows(rows)
{
    setObjectName(QStringLiteral("Kelvo_Search"));
    setWindowTitle(request.caption);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Search :"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("txt_Search"));
    label->setBuddy(m_filter);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    layout->addWidget(label);
    layout->addWidget(m_filter);
    layout->addWidget(m_grid);

    QFont f = m_grid->font();
    f.setPointSizeF(fontSize());
    m_grid->setFont(f);

    // The columns asked for, in their order; a field the query lacks is left out.
    QList<QPair<int, int>> cols;    // recordset column, width
    QStringList formats;
    for (const Column &c : request.columns) {
        const int idx = rows.columnIndex(c.field);
        if (idx >= 0) {
            cols.append({idx, c.width});
            formats << c.format;
        }
    }
    m_model = new QStandardItemModel(rows.rowCount(), int(cols.size()), this);
    for (int c = 0; c < cols.size(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, rows.columnName(cols[c].first));
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < cols.size(); ++c) {
            const QVariant v = rows.value(r, cols[c].first);
            // Each engine hands a date and time back in its own form: shown in one.
            const QString text = v.isNull()                ? QString()
                                 : formats[c].isEmpty()    ? v.toString()
                                                           : QLocale().toString(db::toDateTime(v), formats[c]);
            auto *item = new QStandardItem(text);
            // The model takes ownership of the item.
            m_model->setItem(r, c, item);
        }
    m_grid->setModel(m_model);
    for (int c = 0; c < cols.size(); ++c) {
        // A hidden column stays in the model, so the grid's column numbers still agree with cols.
        if (cols[c].second <= 0)
            m_grid->setColumnHidden(c, true);
        else
            m_grid->setColumnWidth(c, pixels(cols[c].second, this));
    }
    resize(pixels(request.listWidth, this), pixels(request.listHeight, this));

    connect(m_filter, &QLineEdit::textChanged, this, &PickListDialog::applyFilter);
    connect(m_grid, &QTableView::doubleClicked, this, &PickListDialog::pick);
    // Both widgets are watched, so Enter picks from the search box and from the grid alike.
    m_filter->installEventFilter(this);
    m_grid->installEventFilter(this);
    // textChanged has not fired yet, so this first call is what selects the top row. It needs the
    // model already set on the grid.
    applyFilter(QString());
    m_filter->setFocus();
}

int PickListDialog::visibleRowCount() const
{
    int n = 0;
    for (int r = 0; r < m_model->rowCount(); ++r)
        n += m_grid->isRowHidden(r) ? 0 : 1;
    return n;
}

void PickListDialog::applyFilter(const QString &typed)
{
    // As typed too: other parts of the search text are stored as typed (an address in Urdu digits).
    QVector<bool> shown(m_model->rowCount(), false);
    for (int r : matchingRows(m_rows, m_request.searchField, typed, m_request.wildcard))
        shown[r] = true;
    if (m_request.typedAs)
        for (int r : matchingRows(m_rows, m_request.searchField, m_request.typedAs(typed), m_request.wildcard))
            shown[r] = true;
    // The top visible row is selected anew after each change of the text, so typing and then Enter
    // picks the first match.
    int first = -1;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        m_grid->setRowHidden(r, !shown[r]);
        if (shown[r] && first < 0)
            first = r;
    }
    if (first >= 0)
        m_grid->selectRow(first);
    else
        m_grid->clearSelection();
}

bool PickListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            pickCurrent();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (watched == m_filter) {     // the arrows move through the list while typing
                // The grid has this filter too, so the event comes through here again with the
                // grid as watched, falls to the break and reaches the grid. The focus stays in the
                // search box.
                QCoreApplication::sendEvent(m_grid, event);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PickListDialog::pickCurrent()
{
    // Clearing the selection does not clear the grid's current index, which may therefore stand on
    // a row the filter has hidden. Then the first visible row is taken; with none visible nothing
    // happens and the window stays open.
    const QModelIndex cur = m_grid->currentIndex();
    if (cur.isValid() && !m_grid->isRowHidden(cur.row())) {
        pick(cur);
        return;
    }
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (!m_grid->isRowHidden(r)) {
            pick(m_model->index(r, 0));
            return;
        }
}

void PickListDialog::pick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The row is looked up in the recordset and not in the grid, so the key field need not be
    // among the columns shown. The result must be set before accept ends exec.
    m_result = pickRow(m_request, m_rows, index.row());
    accept();
}

} // namespace picklist
