/*
 * Turns plain values into the dates, caption, zoom and session choice a report window uses,
 * keeping no state between calls. Only the session functions need data from elsewhere:
 * sessionRange through GetSessionDate, and offeredSessions through the connection it is handed.
 */
#include "reportframe.h"

#include "accountsdb.h"

#include <QLocale>

namespace reportframe {

QString dayText(const QDate &d)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(d, QStringLiteral("dd-MMM-yyyy"));
}

QDate toAfterFromChange(const QDate &from, const QDate &to, const QDate &today)
{
    // From 10 March with To 5 March gives 10 March; From 1 March with To 5 March gives today, not
    // 5 March.
    return from > to ? from : today;
}

Range sessionRange(std::optional<qint32> session, const QDate &sessionFrom, const QDate &today)
{
    if (!session)
        return {sessionFrom, today};
    return {GetSessionDate(*session, false).date(), GetSessionDate(*session, true).date()};
}

QString captionText(const QString &leading, const QString &sessionTitle, const QStringList &parts, const QDate &from,
                    const QDate &to)
{
    QString text = leading;
    auto append = [&text](const QString &part) { text += text.isEmpty() ? part : QStringLiteral(", ") + part; };
    if (!sessionTitle.isNull())
        append(QStringLiteral("Session : ") + sessionTitle);
    for (const QString &p : parts)
        append(p);
    // The leading space adds to the separator's: "Ledger" and one day give "Ledger,  Dated:
    // 01-Jul-2024".
    append(from == to ? QStringLiteral(" Dated: ") + dayText(from)
                      : QStringLiteral(" From : %1 To %2").arg(dayText(from), dayText(to)));
    return text;
}

int zoomAfterShow(int screenWidth, int percentage)
{
    return screenWidth <= 1000 ? 1 : percentage;
}

Sessions offeredSessions(db::Connection &c)
{
    // MAX returns a row even when no session is marked, so chosen is then null.
    return {c.query(QStringLiteral("SELECT SessionID, SessionTitle FROM SessionInfo ORDER BY SessionID DESC")),
            c.scalar(QStringLiteral("SELECT MAX(SessionID) FROM SessionInfo WHERE CurrentSession = 1"))};
}

bool enterClicksShow(bool showIsDefault, bool popupOpen)
{
    return showIsDefault && !popupOpen;
}

} // namespace reportframe
