#pragma once
// The program's file dialogs never read a file's contents. The program's database file and its
// kept outcomes are open on connections that hold the engine's record locks; a lock of a file ends
// for the whole process when any handle of that file in the process is closed. A file dialog that
// guesses a listed file's type from its first bytes (its icon, its "Type" column, its completer)
// opens and closes each file it lists, and so would take those locks away. Icons and types are
// told from the name and kind alone, and only the program's own dialog is used, never a native
// one that the program cannot tell so.
#include <QString>

class QAbstractFileIconProvider;
class QWidget;

namespace ui {

// Icons and types from a file's kind alone (folder or file), never from its contents.
QAbstractFileIconProvider *contentBlindIcons();

// Every file list under the window (a dialog's, a completer's) takes the icons above.
void blindFileLists(QWidget *window);

// Once, for the whole program: no native dialogs, and every file list of a window shown (a file
// dialog's, a print dialog's completer) takes the icons above.
void installFileDialogGuard();

// The file to open or to save into, in a dialog starting at `folder` ("" when cancelled).
QString openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
QString saveFileName(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter);

} // namespace ui
