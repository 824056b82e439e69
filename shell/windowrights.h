#pragma once
// Windows whose use follows the current login's rights under one menu key. The shell asks them
// before a window opens and again at every log-on; the window itself reads nothing else.
#include <QString>

class QMdiArea;
class QWidget;

namespace shell {

class RightsGuard {
public:
    virtual ~RightsGuard() = default;
    // The menu key the rights are read under; empty for a window that follows none.
    virtual QString rightsKey() const = 0;
    // The rights text of that key. "NOTHING" handed to an open window closes it (an entry in
    // progress is dropped: the login that may not use the window cannot save it either).
    virtual void setUserRights(const QString &rights) = 0;
};

// A window that refuses to open without some set-up (no product, no group, no parent account).
// The shell asks it before the window is first shown, so a refused window is never drawn; it
// has said why.
class OpenCheck {
public:
    virtual ~OpenCheck() = default;
    virtual bool readyToOpen() = 0;
};

// A window that follows the current login in its own way (the front-desk board's launch buttons,
// each under its own key): told at every log-on.
class LoginFollower {
public:
    virtual ~LoginFollower() = default;
    virtual void followLogin() = 0;
};

// The window may open for the current login: it is no RightsGuard, has no key, or its key's
// rights are not "NOTHING" (they are then handed to it). Otherwise says so and returns false.
bool grantOpen(QWidget *window);

// What a menu key, shortcut or toolbar button opens (a window or a dialog) may open for the
// current login: the key's rights are not "NOTHING". Otherwise says so under `title` and
// returns false. Asked before anything is made, whether or not the window asks again itself.
bool grantKey(const QString &key, const QString &title);

// A button that acts under a menu key (a backup, a message sent, a save) asks the current login's
// rights when it is pressed: another login may have logged on since its window opened, or another
// desk changed the login's rights. "NOTHING" (or, given a `word` such as "EDIT", rights without it)
// shows `refusal` under `title` and returns false. `place`, when given, takes the key's place in
// the rights letters.
bool grantAction(const QString &key, const QString &refusal, const QString &title, const QString &word = {},
                 qint64 *place = nullptr);

// After a log-on: every child window of the area that follows rights takes the new login's;
// those the new login may not use close, and so do the other windows a key shows when the new
// login may open them by none of their keys. Login followers are told.
void applyLoginRights(QMdiArea *area);

} // namespace shell
