#pragma once
// The one door for message boxes (and the other modal questions), so that tests can answer
// them and check their exact words.
#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace db { class Error; }

namespace ui {

enum class Icon { None, Information, Warning, Critical, Question };

struct MessageRecord {
    QString text;
    QString title;                               // the application title when none was given
    Icon icon = Icon::None;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;   // NoButton: the style's choice
};

// Shows a modal message box and returns the button pressed.
QMessageBox::StandardButton message(const QString &text, const QString &title = {},
                                    Icon icon = Icon::Information,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QWidget *parent = nullptr,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Shorthands for the common forms.
void inform(const QString &text, const QString &title = {}, QWidget *parent = nullptr);
void warn(const QString &text, const QString &title = {}, QWidget *parent = nullptr);
void error(const QString &text, const QString &title = QStringLiteral("Error occured"), QWidget *parent = nullptr);
// A failed database statement as the user is told it: a row another desk changed since it was
// read (db::RowChanged) is a warning under the application's title, a write its gate refused
// (db::WriteRefused) a warning under the gate's title, any other failure an error.
void dbError(const db::Error &e, QWidget *parent = nullptr);
bool askYesNo(const QString &text, const QString &title = {}, QWidget *parent = nullptr,
              Icon icon = Icon::Question);

// Tests: when a hook is set, it answers instead of a box being shown.
using MessageHook = std::function<QMessageBox::StandardButton(const MessageRecord &)>;
void setMessageHook(MessageHook hook);
bool hasMessageHook();

// The title a box without its own shows.
QString applicationTitle();
void setApplicationTitle(const QString &title);

} // namespace ui
