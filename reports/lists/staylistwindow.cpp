/*
 * Lays out the stay selectors beside the account selector and gathers their choices, with session
 * and dates, into the filters a list's statement is built from. A logo list pairs that statement
 * with the logo's, and listReport later reads both results by position.
 */
#include "staylistwindow.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>

namespace {
void place(QGridLayout *grid, QWidget *frame, const QString &text, QWidget *control, int row, int column)
{
    auto *l = new QLabel(text, frame);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(l, row, column);
    grid->addWidget(control, row, column + 1);
}
} // namespace

StayListWindow::StayListWindow(const QString &menuKey, const QString &caption, const QString &heading,
                               const QStringList &styles, QWidget *parent)
    : ListWindow(menuKey, caption, heading, parent)
{
    Cbo_Style = addStyles(styles);
    // Must exist before the pointers below are copied from it, and before fill, filters or the
    // caption parts use it.
    m_stay = new StayFilters(Frame1);
    dbc_RType = m_stay->dbc_RType;
    dbc_Room = m_stay->dbc_Room;
    dbc_Guest = m_stay->dbc_Guest;
    place(filterGrid(), Frame1, QStringLiteral("Room No. :"), dbc_Room, 0, 2);
    place(filterGrid(), Frame1, QStringLiteral("Receipt Type :"), dbc_RType, 1, 0);
    place(filterGrid(), Frame1, QStringLiteral("Guest Name :"), dbc_Guest, 1, 2);
    placeAccountSelector(2, 0);
}

listrows::StayFilters StayListWindow::filters() const
{
    // Values are matched to the fields by position. Receipt type, room, guest and account share
    // one type, so swapping two would still compile and filter on the wrong column.
    return {session(),     m_stay->receiptType(),
            m_stay->room(), m_stay->guest(),
            dbc_AccountTitle->hasSelection() ? std::optional<qint64>(dbc_AccountTitle->keyValue().toLongLong()) : std::nullopt,
            dtp_From->date(), dtp_To->date()};
}

void StayListWindow::FillCombo()
{
    ReportWindow::FillCombo();
    fillAccounts();
    m_stay->fill(connection());
}

QList<ReportWindow::Query> LogoListWindow::withLogoQuery(const listrows::Statement &rows) const
{
    const listrows::Statement logo = listrows::companyLogoSQL();
    // The order is fixed: listReport takes set 0 as the rows and set 1 as the logo.
    return {{rows.sql, rows.binds}, {logo.sql, logo.binds}};
}
