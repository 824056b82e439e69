/*
 * Runs a report window from its filter controls to the pages in the viewer. FirstLoad fills the
 * lists and dates; Show then goes through showClicked to ShowReport, which takes queries and a
 * maker function from PrepareReport, runs the queries on a worker thread and gets the rows back in
 * fetched, where the report is made and shown. m_building bars a second Show meanwhile, and m_run
 * numbers the runs so that a result whose number is no longer current is dropped. The controls
 * change one another through signals, so the order in which code sets them matters: From goes
 * before To.
 */
#include "reportwindow.h"

#include "core/clock.h"
#include "appinfo.h"
#include "config.h"
#include "db.h"
#include "formhelpers.h"
#include "ui/typeddates.h"
#include "ui/windowhelpers.h"
#include "frm_Main.h"
#include "msgbox.h"
#include "printing.h"
#include "report.h"
#include "reporterror.h"
#include "reportframe.h"
#include "render.h"
#include "reportviewer.h"
#include "search.h"
#include "accountsdb.h"
#include "core/decimal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QUuid>
#include <QVBoxLayout>
#include <atomic>

namespace {

// Shared by the report windows and read once per Show in the window's thread; the worker gets a
// copy, so a change affects only later runs.
std::atomic<int> g_buildDelay{0};

// The locale is fixed along with the format, so month names read the same here as in the captions
// that dayText writes.
QDateEdit *datePicker(QWidget *parent, const QString &name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    d->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    d->setCalendarPopup(true);
    return d;
}

QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// What one run hands from the worker to the window. The worker fills rows or error, and the window
// reads them only after the thread has finished, so no lock is needed. Both sides hold it by
// shared pointer, so it stays valid if the window goes first. make is never called on the worker.
struct ReportWindow::Fetched {
    quint64 run = 0;
    QList<Recordset> rows;
    QString error;
    Maker make;
};

void ReportWindow::setBuildDelayForTests(int ms) { g_buildDelay = ms; }

ReportWindow::ReportWindow(const QString &menuKey, const QString &caption, const QString &heading, QWidget *parent)
    : RecordWindow(parent)
{
    setRightsKey(menuKey);
    setWindowTitle(caption);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Img1 = new QLabel(this);
    Img1->setObjectName(QStringLiteral("Img1"));
    // The label stretches its banner over the full width; the picture itself is set at the first
    // resize that finds one.
    Img1->setScaledContents(true);
    Img1->setFixedHeight(38);
    lbl_Caption = captionLabel(heading, Img1);
    lbl_Caption->move(12, 4);
    lbl_Caption->adjustSize();
    outer->addWidget(Img1);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAutoFillBackground(true);
    QPalette grey = Frame1->palette();
    grey.setColor(QPalette::Window, QColor(235, 235, 235));
    grey.setColor(QPalette::Button, QColor(235, 235, 235));
    Frame1->setPalette(grey);
    m_grid = new QGridLayout(Frame1);
    m_grid->setContentsMargins(8, 6, 8, 6);
    dbc_Session = new DataList(false, Frame1);
    dbc_Session->setObjectName(QStringLiteral("dbc_Session"));
    dbc_Session->setMinimumWidth(165);
    dbc_BusinessUnit = new DataList(true, Frame1);
    dbc_BusinessUnit->setObjectName(QStringLiteral("dbc_BusinessUnit"));
    dtp_From = datePicker(Frame1, QStringLiteral("dtp_From"));
    dtp_To = datePicker(Frame1, QStringLiteral("dtp_To"));
    cmd_Show = new QPushButton(QStringLiteral("Sho&w"), Frame1);
    cmd_Show->setObjectName(QStringLiteral("cmd_Show"));
    cmd_Close = new QPushButton(QStringLiteral("&Close"), Frame1);
    cmd_Close->setObjectName(QStringLiteral("cmd_Close"));
    // Grid columns 2 to 5 stay free here: addDecimals uses column 2 and addStyleList columns 4 and
    // 5. Column 9 takes the spare width, which keeps the controls together on the left.
    m_grid->addWidget(label(QStringLiteral("Session :"), Frame1), 0, 0);
    m_grid->addWidget(dbc_Session, 0, 1);
    m_businessUnitLabel = label(QStringLiteral("B-Unit :"), Frame1);
    m_grid->addWidget(m_businessUnitLabel, 1, 0);
    m_grid->addWidget(dbc_BusinessUnit, 1, 1);
    m_grid->addWidget(label(QStringLiteral("From :"), Frame1), 0, 6);
    m_grid->addWidget(dtp_From, 0, 7);
    m_grid->addWidget(label(QStringLiteral("To :"), Frame1), 1, 6);
    m_grid->addWidget(dtp_To, 1, 7);
    m_grid->addWidget(cmd_Show, 0, 8);
    m_grid->addWidget(cmd_Close, 1, 8);
    m_grid->setColumnStretch(9, 1);
    outer->addWidget(Frame1);

    CRViewer = new report::ReportViewer(this);
    CRViewer->setObjectName(QStringLiteral("CRViewer"));
    outer->addWidget(CRViewer, 1);
    // Until a report has been shown the viewer has no source, and the export ends without asking
    // for a file. An empty file name means the dialog was cancelled.
    connect(CRViewer, &report::ReportViewer::exportRequested, this, [this] {
        const auto r = CRViewer->reportSource();
        if (!r) return;
        const QString file = ui::getSaveFileName(this, QStringLiteral("Save Report As PDF"), r->reportTitle() + QStringLiteral(".pdf"),
                                                 QStringLiteral("PDF files (*.pdf)"));
        if (file.isEmpty()) return;
        try {
            report::writePdf(CRViewer->pagesToOutput(), file);
        } catch (const report::Error &e) {
            ui::error(e.message());
        }
    });
    connect(CRViewer, &report::ReportViewer::printRequested, this, [this] {
        const auto r = CRViewer->reportSource();
        if (!r) return;
        QPrinter printer;
        printing::setUpProgramPrinter(printer);
        if (!ui::execPrintDialog(printer, this)) return;
        try {
            report::printDocument(CRViewer->pagesToOutput(), printer);
        } catch (const report::Error &e) {
            ui::error(e.message());
        }
    });

    setGreyBackground(false);
    setFrameButtons(nullptr, nullptr, nullptr, cmd_Close);
    connect(cmd_Show, &QPushButton::clicked, this, &ReportWindow::showClicked);
    // This runs for changes made by code too, so whoever sets both dates must set From first and
    // To last. Choosing a past session that ran to 30 June moves From, which puts To at today, and
    // only the setDate that follows brings To to 30 June. In the other order the session's end
    // would be lost.
    connect(dtp_From, &QDateEdit::dateChanged, this, [this](const QDate &from) {
        dtp_To->setDate(reportframe::toAfterFromChange(from, dtp_To->date(), db::today()));
    });
    // Before the first load there is nothing to refresh, as FirstLoad fills the list and dates
    // itself. Afterwards the sessions are read again before the dates, because the default From
    // may come from the session chosen there.
    connect(&configurationSignals(), &ConfigurationSignals::sessionChanged, this, [this] {
        if (!isLoaded())
            return;
        try {
            fillSessions();
            setDefaultDays();
        } catch (const std::exception &e) {
            reportFailure(e);
        }
    });
    // Only a choice the user makes in the list moves the dates, never one made by code.
    connect(dbc_Session, &QComboBox::activated, this, [this] {
        const reportframe::Range r = reportframe::sessionRange(session(), gSessionFrom, db::today());
        dtp_From->setDate(r.from);
        dtp_To->setDate(r.to);
    });
    CenterForm(this, frm_Main::instance());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);   // a report window sizes to its page
    setWindowState(Qt::WindowMaximized);
}

// The controls go after this part of the window: what they signal while they go (a list left
// with unmatched text empties it) must not reach it.
ReportWindow::~ReportWindow()
{
    // The search goes through nested children as well, so the controls inside Frame1 are covered.
    // Naming this window as receiver also removes the lambdas connected with it as their context,
    // while connections among the controls themselves stay.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

void ReportWindow::setGreyBackground(bool grey)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, grey ? QColor(235, 235, 235) : QColor(255, 255, 255));
    setPalette(p);
}

void ReportWindow::hideBusinessUnit()
{
    // The two widgets leave the grid but stay alive as children of Frame1, so code that still
    // reads dbc_BusinessUnit has a valid object.
    m_grid->removeWidget(dbc_BusinessUnit);
    m_grid->removeWidget(m_businessUnitLabel);
    dbc_BusinessUnit->hide();
    m_businessUnitLabel->hide();
}

QComboBox *ReportWindow::addDecimals(const QString &labelText)
{
    cbo_Decimal = new QComboBox(Frame1);
    cbo_Decimal->setObjectName(QStringLiteral("cbo_Decimal"));
    // Each entry stands at the index equal to its number, and decimals() returns that index. An
    // entry put before "0" or between these would change the result.
    cbo_Decimal->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    m_grid->addWidget(label(labelText, Frame1), 0, 2);
    m_grid->addWidget(cbo_Decimal, 1, 2);
    return cbo_Decimal;
}

QComboBox *ReportWindow::addStyleList(const QString &objectName, const QStringList &styles, const QString *configuredDefault)
{
    m_styles = new QComboBox(Frame1);
    m_styles->setObjectName(objectName);
    // The names are only kept here; FillCombo puts them into the list, so the list returned is
    // still empty.
    m_styleNames = styles;
    // The pointer is kept, not the text: the string must live until FirstLoad reads it, and the
    // value it holds then is the one that counts.
    m_defaultStyle = configuredDefault;
    m_grid->addWidget(label(QStringLiteral("Style :"), Frame1), 0, 4);
    m_grid->addWidget(m_styles, 0, 5);
    return m_styles;
}

void ReportWindow::addAccountSelector(const QString &labelText, bool actsOnlyWhenActive, int row, int column)
{
    m_titleActsOnlyWhenActive = actsOnlyWhenActive;
    txt_AccountNo = new QLineEdit(Frame1);
    txt_AccountNo->setObjectName(QStringLiteral("txt_AccountNo"));
    txt_AccountNo->setAlignment(Qt::AlignCenter);
    txt_AccountNo->setMaxLength(10);
    txt_AccountNo->setMaximumWidth(80);
    dbc_AccountTitle = new DataList(true, Frame1);
    dbc_AccountTitle->setObjectName(QStringLiteral("dbc_AccountTitle"));
    dbc_AccountTitle->setMinimumWidth(200);
    QLabel *accountLabel = label(labelText, Frame1);
    accountLabel->setBuddy(txt_AccountNo);   // its "&A" is a mnemonic, not a letter to print
    m_grid->addWidget(accountLabel, row, column);
    m_grid->addWidget(txt_AccountNo, row, column + 1);
    m_grid->addWidget(dbc_AccountTitle, row, column + 2);
    // textEdited comes only from the user's typing, so the setText in accountTitleChanged does not
    // lead back into accountNoEdited.
    connect(txt_AccountNo, &QLineEdit::textEdited, this, &ReportWindow::accountNoEdited);
    // Both signals are needed, since text typed into the list can change without its index
    // changing. One choice may call the handler twice, which does no harm: it works out the number
    // afresh from the selection.
    connect(dbc_AccountTitle, &QComboBox::currentIndexChanged, this, &ReportWindow::accountTitleChanged);
    connect(dbc_AccountTitle, &QComboBox::editTextChanged, this, &ReportWindow::accountTitleChanged);
}

void ReportWindow::setAccountRows(const Recordset &rows, bool selectFirst)
{
    dbc_AccountTitle->setRows(rows, QStringLiteral("AccountTitle"), QStringLiteral("AccountNo"));
    if (selectFirst && !rows.isEmpty())
        dbc_AccountTitle->setKeyValue(rows.value(0, QStringLiteral("AccountNo")));
}

void ReportWindow::accountNoEdited(const QString &text)
{
    // Choosing the title below signals accountTitleChanged, which would write over the number
    // while the user is still typing it. The flag holds it off until the list is set.
    m_settingFromNumber = true;
    const QString number = QString::number(Decimal::leading(text).whole());
    // Blank text passes a null value, which clears the title; otherwise the typed text is reduced
    // to a whole number before the account is looked up.
    dbc_AccountTitle->setKeyValue(text.trimmed().isEmpty() ? QVariant() : QVariant(QString::number(AccountNoIfExists(number))));
    m_settingFromNumber = false;
}

void ReportWindow::accountTitleChanged()
{
    // With m_titleActsOnlyWhenActive, a title set by code while the focus is elsewhere leaves the
    // number box as it was.
    if (m_settingFromNumber || (m_titleActsOnlyWhenActive && !dbc_AccountTitle->hasFocus()))
        return;
    txt_AccountNo->setText(dbc_AccountTitle->hasSelection() ? AccountNoTextIfExists(dbc_AccountTitle->keyValue().toLongLong())
                                                            : QString());
}

void ReportWindow::takePick(DataList *list, const picklist::Result &r)
{
    // A failed search shows its error and leaves the earlier selection in place.
    if (r.failed())
        ui::error(r.error);
    else
        list->setKeyValue(r.value);   // cancelled: no value, no selection
}

void ReportWindow::pickDetailAccount()
{
    takePick(dbc_AccountTitle, AccountTitleSearch(2, {}, false, {}, this));
}

std::optional<qint32> ReportWindow::session() const
{
    if (!dbc_Session->hasSelection())
        return std::nullopt;
    return dbc_Session->keyValue().toInt();
}

QString ReportWindow::sessionTitle() const
{
    // Without a choice the result must be a null string, not merely an empty one: captionText
    // tests isNull to decide whether to print the "Session : " part.
    return dbc_Session->hasSelection() ? dbc_Session->currentText() : QString();
}

int ReportWindow::decimals() const
{
    // A list with nothing chosen has index -1, which counts as 0 decimals, as does a window
    // without the list.
    return cbo_Decimal ? qMax(0, cbo_Decimal->currentIndex()) : 0;
}

QString ReportWindow::captionText(const QStringList &ownParts, const QString &leading) const
{
    return reportframe::captionText(leading, sessionTitle(), ownParts, dtp_From->date(), dtp_To->date());
}

std::shared_ptr<report::Report> ReportWindow::newReport(std::shared_ptr<report::Report> (Cls_Marlo::*method)() const,
                                                        const QString &title, const Recordset &rows,
                                                        const QVariantList &parameters) const
{
    auto r = (gReportLibrary().*method)();
    r->setReportTitle(title);
    r->setDataSource(rows);
    r->discardSavedData();
    r->addCurrentValue(1, gCompanyName);
    // Parameter 1 is taken by the company name, so the caller's own start at 2: a list of two
    // values fills parameters 2 and 3. The order of the list is therefore part of the agreement
    // with the report.
    for (int i = 0; i < parameters.size(); ++i)
        r->addCurrentValue(i + 2, parameters[i]);
    return r;
}

// ---- first activation ----------------------------------------------------------------------

void ReportWindow::FirstLoad()
{
    try {
        // m_accountsFirst settles which of the two runs first, for a window where one list depends
        // on the other being filled. An exception in the first skips the second.
        if (m_accountsFirst)
            PopulateAccounts();
        FillCombo();
        if (!m_accountsFirst)
            PopulateAccounts();
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    // A separate try, so that the dates are still set when filling the lists failed. It comes
    // after FillCombo because a From at the session's start reads the session chosen there.
    try {
        setDefaultDays();
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    if (cbo_Decimal)
        cbo_Decimal->setCurrentIndex(0);
    // findText gives -1 for a configured name that is not in the list, which leaves no style
    // chosen. This must follow FillCombo, which clears the choice.
    if (m_styles)
        m_styles->setCurrentIndex(m_defaultStyle ? m_styles->findText(*m_defaultStyle) : -1);
    AfterFirstLoad();
}

void ReportWindow::fillSessions()
{
    const reportframe::Sessions offered = reportframe::offeredSessions(connection());
    dbc_Session->setRows(offered.rows, QStringLiteral("SessionTitle"), QStringLiteral("SessionID"));
    // A choice made by code does not raise activated, so the dates stay put; the callers that want
    // them moved call setDefaultDays afterwards.
    if (!offered.chosen.isNull())
        dbc_Session->setKeyValue(offered.chosen);
}

void ReportWindow::setDefaultDays()
{
    QDate from = db::today();
    // With no session chosen, the start of the current session stands in.
    if (m_fromDefault == FromDefault::SessionStart)
        from = session() ? GetSessionDate(*session(), false).date() : gSessionFrom;
    dtp_From->setDate(from);
    // Set explicitly because From signals only when its day really changes; otherwise To would
    // keep its old day.
    dtp_To->setDate(db::today());
}

void ReportWindow::FillCombo()
{
    fillSessions();
    if (m_styles) {
        // Cleared first, so that filling again does not double the entries.
        m_styles->clear();
        m_styles->addItems(m_styleNames);
        m_styles->setCurrentIndex(-1);
    }
}

// ---- Show ------------------------------------------------------------------------------------

void ReportWindow::showClicked()
{
    // The tests run from left to right and stop at the first refusal, so CheckShow is not reached
    // while a report is being built or when the typed dates are refused.
    if (m_building || !ui::typedDatesRead(this) || !CheckShow())
        return;
    ShowReport();
}

void ReportWindow::ShowReport()
{
    Build build;
    try {
        // Runs in the window's thread, before the button is disabled or the status text changed,
        // so a failure here leaves nothing to undo.
        build = PrepareReport();
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    const QList<Query> queries = build.queries;
    m_building = true;
    cmd_Show->setEnabled(false);
    frm_Main::setStatusText(reportframe::WaitText);
    auto result = std::make_shared<Fetched>();
    // The run takes its number now; fetched compares it with m_run when the rows arrive.
    result->run = ++m_run;
    result->make = std::move(build.make);
    // An empty query list or a missing maker ends the show without a message, and the viewer keeps
    // what it had. finishShow is still needed to enable the button again.
    if (queries.isEmpty() || !result->make) {
        finishShow();
        return;
    }
    // The rows come on a connection of the thread's own, so the window keeps painting meanwhile;
    // the thread touches nothing of the window, which may be gone when it ends.
    const db::Settings settings = connection().settings();
    const int delay = g_buildDelay;
    // Everything is captured by value and this is left out, so the worker has its own copy of the
    // settings and queries.
    QThread *worker = QThread::create([settings, queries, delay, result] {
        if (delay > 0)
            QThread::msleep(ulong(delay));
        try {
            // The fresh identifier gives each run its own connection name, so two windows loading
            // at the same time do not collide. The connection is opened and released within the
            // worker's run.
            std::unique_ptr<db::Connection> c(
                db::Connection::open(settings, QStringLiteral("report-") + QUuid::createUuid().toString(QUuid::Id128)));
            // Results are added in the order of the queries, so the maker finds the rows of the
            // first query at index 0, those of the second at index 1, and so on.
            for (const Query &q : queries)
                result->rows << c->query(q.sql, q.binds);
        } catch (const db::Error &e) {
            // Nothing may be thrown out of the thread, as that would end the program. The text is
            // carried back and shown by fetched, since message boxes belong to the window's
            // thread.
            result->error = e.message();
        } catch (const std::exception &e) {
            result->error = QString::fromLocal8Bit(e.what());
        }
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // With this window as context the lambda runs in the window's thread, where touching controls
    // is allowed, and the connection disappears if the window is destroyed first.
    connect(worker, &QThread::finished, this, [this, result] { fetched(result); });
    worker->start();
}

void ReportWindow::fetched(const std::shared_ptr<Fetched> &result)
{
    // Closing raises m_run, so if Show started run 3 and the window closed since, m_run is 4 and
    // result 3 ends here, with neither its pages nor its error shown.
    if (result->run != m_run)
        return;
    // The error is tested before the rows, because a run that failed at its second query still
    // holds the rows of the first.
    if (!result->error.isEmpty()) {
        ui::error(result->error);
    } else if (m_noDataMessage && (result->rows.isEmpty() || result->rows.first().isEmpty())) {
        // Only the first query decides whether there is data; later ones may be empty and the
        // report is still made. A window with m_noDataMessage off passes even empty rows to its
        // maker.
        ui::message(reportframe::NoDataText, reportframe::NoDataTitle, ui::Icon::Information);
    } else {
        try {
            // A maker may return null, which leaves the viewer with the report it had.
            if (const auto r = result->make(result->rows)) {
                CRViewer->setReportSource(r);
                CRViewer->viewReport();
                // Lets waiting events run before the zoom is set: a resize among them goes through
                // resizeEvent, which would put the zoom back to 1.
                QCoreApplication::processEvents();
                const QScreen *s = screen();
                // Without a screen the width counts as 0, which gives the page width; a screen
                // 1920 wide gets the window's own percentage.
                CRViewer->setZoom(reportframe::zoomAfterShow(s ? s->geometry().width() : 0, ZoomPercentage()));
                // The pages take the keys (PageDown, Ctrl+End), not the box or button Show was
                // reached from; a clerk who went to another window meanwhile keeps it, also one
                // in another program now, who comes back to the box left in this one.
                const QWidget *focus = QApplication::focusWidget();
                if (!focus)
                    focus = window()->focusWidget();
                if (!focus || isAncestorOf(focus))
                    CRViewer->setFocus(Qt::OtherFocusReason);
            }
        } catch (const report::Error &e) {
            ui::error(e.message());
        } catch (const std::exception &e) {
            reportFailure(e);
        }
    }
    // Reached after an error, an empty result and a shown report alike, so Show works again in
    // each case.
    finishShow();
}

void ReportWindow::finishShow()
{
    // Undoes the three things ShowReport set: the flag, the disabled button and the waiting text.
    // A path that leaves ShowReport after setting them must end here or in a close.
    m_building = false;
    cmd_Show->setEnabled(true);
    frm_Main::setStatusText(reportframe::ReadyText);
}

// ---- events ----------------------------------------------------------------------------------

void ReportWindow::resizeEvent(QResizeEvent *e)
{
    RecordWindow::resizeEvent(e);
    const QPixmap banner = frm_Main::img_Desktop(QStringLiteral("reportGraphics"));
    // A label without a picture has cache key 0, so the banner is set once and later resizes leave
    // it alone.
    if (!banner.isNull() && !Img1->pixmap().cacheKey())
        Img1->setPixmap(banner);
    CRViewer->setZoom(1);
}

void ReportWindow::closeEvent(QCloseEvent *e)
{
    RecordWindow::closeEvent(e);
    // The frame decides first; a refused close leaves the running report and its status text
    // untouched. An accepted one must replace the text here, because the dropped run no longer
    // reaches finishShow.
    if (e->isAccepted()) {
        ++m_run;   // a report still being built is dropped
        frm_Main::setStatusText(shell::statusDateText(db::today()));
    }
}

bool ReportWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // An open drop-down takes its Enter itself; the date pickers' calendars are popups too.
            // A list's drop-down closes on the key's shortcut check, so the key press that picked
            // its entry still arrives at the drop-down's own window, by then hidden: it is the
            // list's too, not one of this window's controls'.
            auto *combo = qobject_cast<QComboBox *>(watched);
            const auto *widget = qobject_cast<QWidget *>(watched);
            const bool popupOpen = QApplication::activePopupWidget() || (combo && combo->view()->isVisible())
                                   || (widget && widget->window() != window());
            if (popupOpen)
                return RecordWindow::eventFilter(watched, event);
            // Popups were dealt with above, hence the plain false. The button is disabled while a
            // report is being built, so Enter does nothing then.
            if (reportframe::enterClicksShow(m_showIsDefault, false) && cmd_Show->isEnabled())
                cmd_Show->click();
            // Enter is swallowed even when Show was not clicked, so it does not reach the control
            // that has the focus.
            return true;
        }
        // F1 on the account list opens the window's pick list and goes no further; on other
        // controls it is left to the frame.
        if (k->key() == Qt::Key_F1 && watched == dbc_AccountTitle) {
            PickAccount();
            return true;
        }
    }
    return RecordWindow::eventFilter(watched, event);
}
