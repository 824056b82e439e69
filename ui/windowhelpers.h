#pragma once
// What every window shares: centring, Enter as Tab, grid headers, closing, focus.
#include <QPointer>
#include <QVariantList>
#include <QWidget>
#include <Qt>
#include <functional>

class QPushButton;

class QComboBox;
class QKeyEvent;
class QLabel;
class QString;
class QPlainTextEdit;
class QTableWidget;

// Centres the window in the main window's workspace when it is a child window there, otherwise
// on the screen. Only the position changes. In the workspace a larger window keeps its top-left
// corner in the area (its title bar shows); on the screen it may get a negative corner.
void CenterForm(QWidget *window, QWidget *parent = nullptr);

// True when the control itself can take the focus from the keyboard: enabled, shown within its
// window, and in the tab chain (labels and frames are not).
bool CanTakeFocus(QWidget *control);

// Moves the focus from `current` to the next (or previous) control of `form` in tab order that
// can take it; nothing at the last one (no wrap-around). A line edit so reached has its whole
// text selected.
void MoveFocusByTabIndex(QWidget *form, QWidget *current, bool backwards = false);

// The Enter order of a data window: Enter moves on through its fields in tab order but never
// onto the frame's own controls (`frame`: the move buttons, Edit, Delete, Close or Cancel, the
// list); from the last field it goes to `end` (Save or Update), so one more Enter saves. Buttons
// among the fields (a look-up "?", Add), lists of lines and tab bars are no fields: Enter passes
// them where there is an `end`. Tab keeps the plain tab order. addEnterFrameControls names more
// frame controls later.
void setEnterOrder(QWidget *form, QWidget *end, const QList<QWidget *> &frame);
void addEnterFrameControls(QWidget *form, const QList<QWidget *> &frame);

// A pick list that a key opens in a box (F1, or Enter while the box has nothing chosen): run once
// the key is done, with the box holding the focus. After Enter the focus then goes on from the box
// as Enter does anywhere, picked or not, so that Enter never sticks in an empty box; after F1 it
// stays in the box. The key that opens it is the caller's to swallow.
void pickListFromKey(QWidget *form, QWidget *box, bool byEnter, const std::function<void()> &pick);

// Enter in a box of several lines inserts no line break: it moves the focus on to the next
// control of `form` in tab order, as in a box of one line.
void enterLeavesBox(QPlainTextEdit *box, QWidget *form);

// Makes Enter (and keypad Enter) in the form's controls move the focus as above. Buttons (not
// check boxes) and multi-line editors keep their own Enter. The key still reaches the control
// afterwards.
void installEnterMovesFocus(QWidget *form);

// Header row of a grid from (caption, width in twips, alignment) triples; a width of 0 hides the
// column; elements that make no whole triple are ignored. Leaves no data rows.
void GridColumns(QTableWidget *grid, const QVariantList &triples);
// The grid alignment numbers (0 left-top .. 8 right-bottom, 9 general) as Qt alignment.
Qt::Alignment gridAlignment(int code);
// The alignment GridColumns stored for a column.
Qt::Alignment gridColumnAlignment(const QTableWidget *grid, int column);

// Closes a window, whether it lives in the main window's workspace or on its own.
void CloseForm(QWidget *window);

// Esc pressed outside an open list: Esc in a list box's open list or a completer is the list's
// own and closes the list only.
bool isEscapeOutsideList(QObject *watched, QEvent *event);
// Esc anywhere in the window (its controls as they are now) clicks the button, its Close or
// Cancel, when that is enabled: the data windows' Esc, for a window outside their template.
void escapeClicks(QWidget *window, QPushButton *button);

// Gives the control the focus when it is enabled and not hidden within its window; else nothing.
void focusIfEnabled(QWidget *control);

// Boxes that cannot be edited look so: the window's colour behind their text, not the white of an
// entry box. Once, for the whole program.
void installReadOnlyLook();

// Held around a modal dialog (file, printer): when it closes, the child window that opened it
// is the active one again, whatever the work area would bring forward on its own.
class KeepInFront {
public:
    explicit KeepInFront(QWidget *opener);
    ~KeepInFront();
    KeepInFront(const KeepInFront &) = delete;
    KeepInFront &operator=(const KeepInFront &) = delete;
private:
    QPointer<QWidget> m_opener;
};

// A box with its small button (a look-up "&?", a pick list) at its right, as one widget.
QWidget *fieldWithButton(QWidget *field, QPushButton *button);

// The caption's & becomes the key (Alt and the letter) that takes the focus to its field: the
// field itself, or the box of a field with its button. The & no longer shows. Where two captions
// of a window share the key, it goes to the one whose field can take the focus, and repeated
// presses take turns between them when both can.
void setFieldBuddy(QLabel *caption, QWidget *field);

// A caption on a tab page that is not in front: its key (Alt and the letter) brings the page
// forward and takes the focus to its field, as it does while the page is in front.
void captionKeysReachHiddenPages(QWidget *form);
// Whether such a caption of the form holding `from` owns the key; `take`: its page brought forward
// and its field given the focus.
bool captionKeyOnHiddenPage(QWidget *from, const QKeyEvent *key, bool take);

// A list box that takes typed text opens its list as one types, narrowed to the entries holding
// the typed text (any letter case).
void listOpensOnTyping(QComboBox *box);

// The large title of a data window ("lbl_Caption"): bold 15-point Arial in the windows' dark blue.
QLabel *captionLabel(const QString &text, QWidget *parent = nullptr);

// The text without halves of a character: a box that cuts at its length (typed, pasted or set)
// may leave the first half of an emoji; that half is dropped.
QString wholeCharacters(const QString &text);
// Gives every text box of the form without a validator of its own one that keeps whole characters.
void keepWholeCharacters(QWidget *form);

// A box of several lines that takes at most maxChars characters, typed or pasted; a longer paste
// keeps its first characters, as a one-line box with a length does.
void limitPlainText(QPlainTextEdit *box, int maxChars);
