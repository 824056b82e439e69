#pragma once
// The check-in, check-out and advances lists: the stay filters and the account selector over the
// session and dates, filled at the first activation, and their parts of the filter description.
#include "listrows.h"
#include "listwindow.h"
#include "stayfilters.h"

class StayListWindow : public ListWindow {
    Q_OBJECT
public:
    QComboBox *Cbo_Style = nullptr;
    DataList *dbc_RType = nullptr;
    DataList *dbc_Room = nullptr;
    DataList *dbc_Guest = nullptr;

protected:
    StayListWindow(const QString &menuKey, const QString &caption, const QString &heading, const QStringList &styles,
                   QWidget *parent);
    listrows::StayFilters filters() const;

    void FillCombo() override;
    QStringList ownCaptionParts() const override { return m_stay->captionParts(); }

private:
    StayFilters *m_stay = nullptr;
};

// The stay lists' reports take the company logo with every row: the rows come with the logo
// read once beside them.
class LogoListWindow : public StayListWindow {
    Q_OBJECT
protected:
    using StayListWindow::StayListWindow;
    // The rows' statement and the logo's; the report takes them with listReport(..., true).
    QList<Query> withLogoQuery(const listrows::Statement &rows) const;
};
