#pragma once
// Registers this subsystem's windows with the shell's dispatch, and what its windows share.
#include "shell/writegate.h"

void registerSmsWindows();

class QColor;
class QComboBox;
class QLabel;
class QString;
class QVariant;
class QWidget;
class Recordset;
namespace picklist { struct Result; }

// The window's background: the built-in picture of that key, or the colour when there is none.
void setSmsWindowPicture(QWidget *w, const QString &key, const QColor &fallback);

// A list bound to a key: the rows' first column is the key, the second the text shown; no entry
// chosen afterwards.
void fillBoundList(QComboBox *box, const Recordset &rows);
// The key of the chosen entry; invalid when the typed text is none of the entries.
QVariant boundValue(const QComboBox *box);

// The message counter's three panels for a message text.
void showSmsCounter(const QString &text, QLabel *characters, QLabel *parts, QLabel *left);

// Whether a pick list returned a row; a list that could not be shown says why.
bool pickedFrom(const picklist::Result &r);

// The gate of a button that queues messages in a window no menu item opens (the mobile series,
// the group composer): the message sender's rights to add, read when pressed.
shell::WriteGate queueGate(const QWidget *window);
