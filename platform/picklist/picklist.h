#pragma once
// The pick list: a modal window over the rows of a query that the user narrows by typing and
// picks one row from. It returns the key of the row picked, or nothing when cancelled.
#include "recordset.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

class QLineEdit;
class QTableView;
class QStandardItemModel;
class QModelIndex;
namespace db { class Connection; }

namespace picklist {

struct Column {
    QString field;      // the query's field; also the header caption
    int width = 0;      // twips; 0 hides the column
    QString format;     // a date and time shown in this form (QDateTime's, in the user's locale); empty: as text
};

struct Request {
    QString caption;
    int listHeight = 10500;     // twips
    int listWidth = 14750;      // twips
    QString sql;                // the program's own SELECT
    QVariantList params;        // its bound values
    QList<Column> columns;      // in order; fields the query lacks are left out
    QString keyField;           // returned when a row is picked
    QString searchField;        // what the typed text is matched against
    QString displayField;       // the picked row's text
    int fontSize = 0;           // grid font size; 0 keeps the size the previous list set
    int wildcard = 2;           // 2: the typed text may stand anywhere in the search field
    // What the typed text is also matched as, when the search field stores a value in a form of
    // its own (a card number); a row matching the text as typed is kept as well.
    std::function<QString(const QString &)> typedAs;
};

struct Result {
    enum Status { Cancelled, Picked, Failed };
    Status status = Cancelled;
    QVariant value;             // the key field of the row picked; no value otherwise
    QString display;            // the display field of the row picked
    QString error;              // Failed: why the list could not be shown
    bool picked() const { return status == Picked; }
    bool failed() const { return status == Failed; }
    QString text() const { return picked() ? value.toString() : QString(); }
};

// Runs the request's query and shows the list modally. Never throws: a failing query gives a
// Failed result with the database's text.
Result show(const Request &request, db::Connection &c, QWidget *parent = nullptr);
Result show(const Request &request, QWidget *parent = nullptr);      // on gConnection()

// Tests: while a hook is set it answers instead of the window, given the request and the rows.
using Hook = std::function<Result(const Request &, const Recordset &)>;
void setHook(Hook hook);
bool hasHook();

// The typed-text rule of the list: the search value contains the typed text, letter case
// ignored; an empty text keeps every row; a row without a search value only shows then.
bool matches(const QVariant &searchValue, const QString &typed, int wildcard = 2);
QList<int> matchingRows(const Recordset &rows, const QString &searchField, const QString &typed, int wildcard = 2);
// The pick of a row as the list returns it.
Result pickRow(const Request &request, const Recordset &rows, int row);
// The grid font size that the lists use now (the last size a list set).
qreal currentFontSize();

class PickListDialog : public QDialog {
    Q_OBJECT
public:
    PickListDialog(const Request &request, const Recordset &rows, QWidget *parent = nullptr);
    Result result() const { return m_result; }
    int visibleRowCount() const;
    QTableView *grid() const { return m_grid; }
    QLineEdit *filterBox() const { return m_filter; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyFilter(const QString &typed);
    void pickCurrent();
    void pick(const QModelIndex &index);
    Request m_request;
    Recordset m_rows;
    QLineEdit *m_filter = nullptr;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    Result m_result;
};

} // namespace picklist
