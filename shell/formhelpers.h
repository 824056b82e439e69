#pragma once
// Helpers every window uses: centring, Enter as Tab, grid headers, the dependency check
// before a delete, and the error box.
#include <QString>
#include <QVariantList>
#include <exception>

class QWidget;
class QTableWidget;
namespace db { class Connection; }

// Centres the window in the main window's workspace when it is a child window there, otherwise
// on the screen. Only the position changes; no clamping (a larger window gets a negative corner).
void CenterForm(QWidget *window, QWidget *parent = nullptr);

// True when the control itself can take the focus from the keyboard: enabled, shown within its
// window, and in the tab chain (labels and frames are not).
bool CanTakeFocus(QWidget *control);

// Moves the focus from `current` to the next (or previous) control of `form` in tab order that
// can take it; nothing at the last one (no wrap-around). A line edit so reached has its whole
// text selected.
void MoveFocusByTabIndex(QWidget *form, QWidget *current, bool backwards = false);

// Makes Enter (and keypad Enter) in the form's controls move the focus as above. Buttons and
// multi-line editors keep their own Enter. The key still reaches the control afterwards.
void installEnterMovesFocus(QWidget *form);

// Header row of a grid from (caption, width in twips, alignment) triples; a width of 0 hides the
// column; elements that make no whole triple are ignored. Leaves no data rows.
void GridColumns(QTableWidget *grid, const QVariantList &triples);
// The grid alignment numbers (0 left-top .. 8 right-bottom, 9 general) as Qt alignment.
Qt::Alignment gridAlignment(int code);
// The alignment GridColumns stored for a column.
Qt::Alignment gridColumnAlignment(const QTableWidget *grid, int column);

// Before deleting the row of `table` whose `keyColumn` holds `keyValue`: runs the rules of
// TableRelationships for that table and column. When rows still refer to it, shows one box with
// the rules' messages (one per line) and returns true; `message` receives that text.
// A rule naming a table or column the database does not have throws db::Error, unrun.
bool HasDependentRecords(const QString &table, const QString &keyColumn, const QString &keyValue,
                         QString &message);
bool HasDependentRecords(db::Connection &c, const QString &table, const QString &keyColumn,
                         const QString &keyValue, QString &message);

// The error's description in a box titled "Error occured"; a rule's refusal (docrules::Refused)
// under its own title.
void ShowErrorMessage(const QString &description);
void ShowErrorMessage(const std::exception &e);

// True when the application folder holds a file of that name.
bool FileExistsInAppFolder(const QString &fileName);
QString appFolderPath(const QString &fileName);

// Closes a window, whether it lives in the main window's workspace or on its own.
void CloseForm(QWidget *window);
