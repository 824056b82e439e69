#pragma once
// What the invoice, stay and advances lists share on the report window: no business unit, the
// account selector over Detail accounts (F1: the account pick list; a chosen title writes its
// number whichever control is active), dates starting today, the focus on the account list at
// every activation, and their filter description ("A/c Title: <no> - <title>", the window's own
// parts, " From: "/" Date: ") handed to the template with the letter-head footer.
#include "reportwindow.h"

class ListWindow : public ReportWindow {
    Q_OBJECT
public:
    ListWindow(const QString &menuKey, const QString &caption, const QString &heading, QWidget *parent = nullptr);

protected:
    // The account selector at row, column (label, number box, title list).
    void placeAccountSelector(int row, int column);
    void fillAccounts();
    QString listCaptionText() const;
    // The parts a window adds after the account (item, stay filters).
    virtual QStringList ownCaptionParts() const { return {}; }
    // The maker of a list on the template with the filter description as it reads now; the
    // report's rows are the first row set, with the company logo beside each where asked.
    Maker listReport(std::shared_ptr<report::Report> (Cls_Marlo::*method)() const, const QString &title, bool withLogo = false);
    // The first of the styles is chosen at the start.
    QComboBox *addStyles(const QStringList &styles);

    void Activated() override;
    void AfterFirstLoad() override { Activated(); }
    void PickAccount() override;

private:
    QString m_firstStyle;
};
