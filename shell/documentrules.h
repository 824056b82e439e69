#pragma once
// Rules every document window follows, kept apart from its widgets so they are tested directly:
// the failed check of an entry or a line, refusals inside a save, the back-date lock, going to a
// number, and remarks that name the number taken at save.
#include "core/decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

namespace db { class Connection; }

namespace docrules {

// The box a failed check is told in.
enum class Icon { None, Information, Critical };

// The first failing check of an entry or a line, in the order of its rules: the message under its
// title (empty: the application's), and the control, by object name, that takes the focus (emptied
// first when `clearFocus`). The window shows it with DocumentWindow::passed.
struct Failure {
    Failure() = default;
    Failure(int check, const QString &message, const QString &title, const QString &focus, Icon icon = Icon::Information,
            bool clearFocus = false);
    int check = 0;                      // numbered from 1 in the rules' order; 0: passed
    QString message, title;
    QString focus;
    Icon icon = Icon::Information;
    bool clearFocus = false;
    bool ok() const { return check == 0; }
    bool critical() const { return icon == Icon::Critical; }
};

// A save, update or delete refused by a rule checked inside its transaction: the user is told the
// message under its title, and the window keeps its entry.
struct Refused : std::runtime_error {
    Refused(const QString &message, const QString &title, bool critical = false);
    QString message, title;
    bool critical;
};

// An amount a document keeps as typed: refused (Refused, "Saving Validation") when it is negative
// or has more than `places` decimals, in the words the window's number box uses for `name`.
void refuseUnplainAmount(const Decimal &amount, const QString &name, int places);

// The back-date lock of a shown document. DateOrReadOnly (check-in, slips, vouchers, invoices):
// locked when dated before or after `today` and either back-dated documents may not be changed or
// the row is read-only. CheckOut: locked when read-only, or dated otherwise than today while
// back-dated documents may not be changed. ReadOnly NULL counts as not read-only.
enum class BackDateRule { DateOrReadOnly, CheckOut };
bool backDateLocked(BackDateRule rule, const QDate &documentDate, const QDate &today, bool modifyBackDate,
                    const QVariant &readOnly);
// What Update or Delete says when the lock holds as they are pressed (the switch turned off, or
// the day changed, since the document was shown).
inline const QString kBackDateLocked = QStringLiteral("Back date vouchers can no longer be modified or deleted.");

// The days a document of a session may be dated, from its first day to its last; a day not set
// leaves that side open. A plain date is a first day alone.
// `replaced`: the desk's session, no longer the current one (the next was made current since the
// desk logged on), so a date after its last day tells the desk to log on again.
struct SessionDays {
    SessionDays(const QDate &first = {}, const QDate &last = {}, bool replaced = false)
        : first(first), last(last), replaced(replaced) {}
    QDate first, last;
    bool replaced = false;
    bool found = true;   // the session's row is there
};
// The session's days as its SessionInfo row holds them now (inside a transaction on PostgreSQL,
// the row held until the commit: it is neither changed nor deleted meanwhile).
SessionDays readSessionDays(db::Connection &c, qint32 sessionId);
// Another session is marked current and `sessionId` no longer is.
bool sessionReplaced(db::Connection &c, qint32 sessionId);
// The date checks of every document: not after today (check `laterCheck`), then inside its
// session's days (check `laterCheck` + 1), under "Date Missing" with the focus on dtp_Date.
Failure dateFailure(const QDate &date, const QDate &today, const SessionDays &session, int laterCheck);
// Inside a save's or an update's transaction, on the session's row as it is now (held until the
// commit): a date after the session's last day is refused (Refused, in dateFailure's words).
// `desksSession`: a new document of the desk's session, whose desk is told to log on again when
// another session has been made current since.
void refuseAfterSession(db::Connection &c, qint32 sessionId, const QDate &date, bool desksSession = false);
// The same on the session's days as read already in the transaction.
void refuseAfterSession(db::Connection &c, qint32 sessionId, const SessionDays &days, const QDate &date, bool desksSession);

// Go to number: the typed text must be a plain number above 0 (else the caller says
// "Invalid Voucher No..."); the number it reads as ("007" reads as "7"), empty when invalid.
// The document "<prefix>-<number>" of `sessionId`, else the newest of that number in any session;
// 0 when there is none.
bool isGoToNumberValid(const QString &typed);
QString goToNumber(const QString &typed);
// The number a number box holds: blanks around, an optional sign, digits with at most one point
// ("7." and "007" read as 7); nothing for any other text.
std::optional<Decimal> typedNumber(const QString &text);
qint64 findDocumentByNumber(db::Connection &c, const QString &prefix, const QString &typed, qint32 sessionId);

// Remarks that still read as the default text for the previewed number are rewritten for the
// number taken at save; typed remarks stay as they are. `defaultText` maps a number to the text.
template <class F>
QString renumberedRemarks(const QString &remarks, const QString &previewNumber, const QString &savedNumber,
                          F defaultText)
{
    return remarks == defaultText(previewNumber) ? defaultText(savedNumber) : remarks;
}

} // namespace docrules
