#pragma once
// Rules of the report windows' frame that need no window: the date and session rules, the
// caption, the zoom, the session list and the frame's fixed texts. The report window template
// (ReportWindow) wires its controls to these; tests call them directly.
#include "db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace reportframe {

inline const QString WaitText = QStringLiteral("Please Wait While loading Report...");
inline const QString ReadyText = QStringLiteral("Ready...");
inline const QString NoDataText = QStringLiteral("No Data Found To Preview Report....");
inline const QString NoDataTitle = QStringLiteral("Preview Report");
inline const QString ErrorTitle = QStringLiteral("Error occured");
inline const QString NoSessionText = QStringLiteral("Please Select A Valid Session To View its Transactions.");
inline const QString NoAccountText = QStringLiteral("Pleases Select A Valid Account Title To View its Transactions.");

// A date as the pickers and captions show it: "dd-MMM-yyyy" in English whatever the locale.
QString dayText(const QDate &d);

// To after a change of From (by the user or by code): From when From is later than To, else today.
QDate toAfterFromChange(const QDate &from, const QDate &to, const QDate &today);

// From and To after the user chose a session: the session's start and end (a missing row or
// date gives today); without a session, the current session's start and today.
struct Range {
    QDate from, to;
};
Range sessionRange(std::optional<qint32> session, const QDate &sessionFrom, const QDate &today);

// The caption most reports print: the leading text, then "Session : " and the session's title
// when one is chosen (a null title: none), then the window's own parts, then " From : <From> To <To>" or, when the two
// are equal, " Dated: <From>"; each part after ", " when text stands before it.
QString captionText(const QString &leading, const QString &sessionTitle, const QStringList &parts, const QDate &from,
                    const QDate &to);

// The viewer's zoom once a report is shown: the page width (1) on a screen up to 1000 logical
// pixels wide, else the window's percentage. A resize always goes back to the page width.
int zoomAfterShow(int screenWidth, int percentage);

// The sessions the session list offers (SessionID, SessionTitle): every session, newest first,
// so that an earlier session's reports can still be shown after the year's end; the current
// one chosen (the newest of them when more are marked), none when no session is current.
struct Sessions {
    Recordset rows;
    QVariant chosen;   // the SessionID to choose; null: none
};
Sessions offeredSessions(db::Connection &c);

// Enter in a report window: Show is clicked only where it is the default button, and never while
// a drop-down or pick list is open.
bool enterClicksShow(bool showIsDefault, bool popupOpen);

} // namespace reportframe
