/*
 * Composes the caption, status bar texts and version message from a few fixed strings and the
 * header's version constants, so a changed phone number or version reaches each text built from
 * it.
 */
#include "appinfo.h"

#include <QLocale>
#include <QStringList>

namespace shell {

QString productTitle() { return QStringLiteral("Marlo Hotel Management System"); }
QString productLineTitle() { return QStringLiteral("Marlo Hotel Management System"); }
QString applicationTitle() { return QStringLiteral("Marlo"); }
QString supportPhone() { return QStringLiteral("+1 555 0100"); }
QString contactEmail() { return QStringLiteral("support@marlo.example"); }
QString statusContactText() { return QStringLiteral("Support : ") + supportPhone(); }

QString versionText()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

QString mainCaption(const QString &serverName)
{
    // The server name is joined on, not passed through arg(), so a percent sign in it stays as
    // typed.
    return productTitle() + QStringLiteral(" < Version : ") + versionText() + QStringLiteral(" > - < Server :  ")
        + serverName + QStringLiteral(" > < ") + supportPhone() + QStringLiteral(" >");
}

QString statusDateText(const QDate &d)
{
    // The C locale keeps day and month names English whatever the workstation's language.
    return QLocale::c().toString(d, QStringLiteral("dddd, dd MMMM, yyyy"));
}

QString versionMessage(const QDate &today)
{
    // Entries of a single space become the spacer lines, and join puts no line break after the
    // last entry.
    return QStringList{
        productLineTitle(),
        QStringLiteral(" "),
        QStringLiteral(" Product Version : ") + versionText() + QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" Current Date : ") + QLocale::c().toString(today, QStringLiteral("dddd dd-MMMM-yyyy"))
            + QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" Computrized By : Kelvo Development Team, ") + contactEmail() + QStringLiteral(", ")
            + supportPhone(),
    }.join(QLatin1Char('\n'));
}

} // namespace shell
