/*
 * Sets up the database and globals the report windows read, and turns what a report shows into
 * plain text that tests can compare. reportDesk comes first, since it replaces the current
 * database; clickShow then fills a window opened on it, and the readers work on the finished rows
 * or a saved PDF.
 */
#include "core/clock.h"
#include "reportfixture.h"

#include "config.h"
#include "decimal.h"
#include "kelvosecurity.h"
#include "report.h"
#include "reportviewer.h"
#include "testdb.h"

#include <QProcess>

namespace testsupport {

db::Connection &reportDesk(const QDate &from, const QDate &today, const QDate &to)
{
    db::Connection &c = testdb::fresh();
    KelvoSecurity::instance().useConnection(&c);
    testdb::asFixture([&] {
        // Session 1 must already be there, as an UPDATE that finds no row passes silently.
        c.exec(QStringLiteral("UPDATE SessionInfo SET SessionTitle = 'S1', SessionFrom = ? WHERE SessionID = 1"), {QDateTime(from, QTime(0, 0))});
        if (to.isValid())
            c.exec(QStringLiteral("UPDATE SessionInfo SET SessionTo = ? WHERE SessionID = 1"), {QDateTime(to, QTime(0, 0))});
    });
    gSessionFrom = from;
    db::setClock(QDateTime(today, QTime(12, 0)));
    gCompanyName = QStringLiteral("Marlo Grand Hotel");
    gLetterHeadFooter = QStringLiteral("Mall Road");
    return c;
}

// After 20 seconds the macro records the failure and returns from this function only, so the
// caller goes on.
void waitBuilt(ReportWindow *w) { QTRY_VERIFY_WITH_TIMEOUT(!w->isBuilding(), 20000); }

void clickShow(ReportWindow *w)
{
    w->cmd_Show->click();
    waitBuilt(w);
}

std::shared_ptr<report::Report> shown(ReportWindow *w) { return w->CRViewer->reportSource(); }

QStringList column(const Recordset &rs, int c)
{
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.value(r, c).toString();
    return out;
}

QStringList amountsAt(const Recordset &rs, int c)
{
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r)
        out << Decimal::fromVariant(rs.value(r, c)).toString();
    return out;
}

QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB01), QLatin1String("fi"));
}

} // namespace testsupport
