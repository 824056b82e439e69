#pragma once
// What the report tests share: a desk for the report windows, a report window opened as the
// workspace would, Show clicked and
// the build waited for, the report handed to the viewer, paints counted while a slow build runs,
// a column of rows as text or exact amounts, and a report saved as PDF read back as text.
#include "db.h"
#include "recordset.h"
#include "reportwindow.h"
#include "windows.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <memory>

namespace report {
class Report;
}

namespace testsupport {

// A fresh database for the report windows, the login's rights read from it: session 1 titled "S1"
// from `from` (to `to` when given), today, and the company's letterhead texts.
db::Connection &reportDesk(const QDate &from, const QDate &today, const QDate &to = {});

// The report window shown and active with all rights, owned by the test (closing it does not
// delete it); the test fails when it does not load.
template <class W> std::unique_ptr<W> openReport()
{
    auto w = std::make_unique<W>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setUserRights(kAllRights);
    w->show();
    QApplication::setActiveWindow(w.get());
    [&] { QTRY_VERIFY(w->isLoaded()); }();
    return w;
}

// Waits until the window's rows are built (a slow build included).
void waitBuilt(ReportWindow *w);
// Show clicked and its build waited for.
void clickShow(ReportWindow *w);
// The report in the window's viewer, or null.
std::shared_ptr<report::Report> shown(ReportWindow *w);

// Counts the paint events of the widgets it filters.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// One column of the rows as text, and as exact amounts.
QStringList column(const Recordset &rs, int c);
QStringList amountsAt(const Recordset &rs, int c);

// The text of a PDF as laid out on its pages, the "fi" ligature as two letters.
QString pdfText(const QString &file);

} // namespace testsupport
