#pragma once
// The program's names, version and contact texts, and the texts built from them.
#include <QDate>
#include <QString>

namespace shell {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;

QString productTitle();        // the caption's product title
QString productLineTitle();    // the version message's first line
QString applicationTitle();    // title of message boxes without their own
QString versionText();         // "1.0.0"
QString supportPhone();
QString contactEmail();
QString statusContactText();   // status bar panel 1

// "<product> < Version : 1.0.0 > - < Server :  <server> > < <phone> >"
QString mainCaption(const QString &serverName);
// Status bar panel 2: "Sunday, 13 December, 2026".
QString statusDateText(const QDate &d);
// The seven lines of the "New Window" message.
QString versionMessage(const QDate &today);

} // namespace shell
