#pragma once
// A window that may hold an unsaved entry (new or edit mode) implements this, and calls
// canClose() from its closeEvent too, so that closing it by itself and shutting the program
// down both go through the same rule.
class QMdiArea;
class QMdiSubWindow;
class QString;
class QWidget;

namespace shell {

class CloseGuard {
public:
    virtual ~CloseGuard() = default;
    // False while an entry is open: the window has then shown its own refusal. True asks nothing.
    virtual bool canClose() = 0;
};

// The rule of the data windows: only browse mode may close; otherwise the window says
// "Current Entry Must be Save or Cancel ? " (under its title) and stays.
bool closeAllowedInMode(bool browsing, QWidget *window, const QString &title);

// Asks each open child window of the area in turn (those implementing CloseGuard) and stops at
// the first refusal. Then closes them all (but `keep`); false when any child stayed open.
bool closeChildWindows(QMdiArea *area, QMdiSubWindow *keep = nullptr);

} // namespace shell
