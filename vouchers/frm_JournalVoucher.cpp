/*
 * Adds to the shared voucher window what a journal needs: a Dr/Cr combo in the entry line and a
 * second total. The base window drives the flow and calls back through the virtual methods:
 * entrySide() and setEntrySide() carry the side between the combo and a line, CalcTotals() shows
 * both sums, and SetFieldState() and SetMode() let the base act first and then adjust the extra
 * controls.
 */
#include "frm_JournalVoucher.h"

#include "ui/windowhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QList<DocumentLines::Column> journalColumns()
{
    const Qt::Alignment centre = Qt::AlignCenter, left = Qt::AlignLeft | Qt::AlignVCenter;
    return {{QStringLiteral("ID"), 0, left},
            {QStringLiteral("Acc. No."), 1155, centre},
            {QStringLiteral("Account Title"), 4860, left},
            {QStringLiteral("Amount"), 1320, centre},
            {QStringLiteral("Dr/Cr"), 780, centre},
            {QStringLiteral("Remarks"), 6000, left}};
}

} // namespace

// The 4 is the zero-based place of Dr/Cr in journalColumns(), after ID 0, Acc. No. 1, Account
// Title 2 and Amount 3. A column inserted before it needs this number changed too.
frm_JournalVoucher::frm_JournalVoucher(QWidget *parent)
    : AccountVoucherWindow(vouchers::Kind::Journal, journalColumns(), 4, QColor(255, 224, 192), parent)
{
    Cbo_DrorCr = new QComboBox;
    Cbo_DrorCr->setObjectName(QStringLiteral("Cbo_DrorCr"));
    Cbo_DrorCr->addItems({QStringLiteral("Dr"), QStringLiteral("Cr")});
    txt_NetCredit = new QLineEdit;
    txt_NetCredit->setObjectName(QStringLiteral("txt_NetCredit"));
    txt_NetCredit->setAlignment(Qt::AlignCenter);
    txt_NetCredit->setEnabled(false);
    for (QWidget *w : QList<QWidget *>{Cbo_DrorCr, txt_NetCredit})
        w->setStyleSheet(txt_NetAmount->styleSheet());
    layoutParts().entry->addWidget(new QLabel(QStringLiteral("Dr / Cr")), 0, 3);
    layoutParts().entry->addWidget(Cbo_DrorCr, 1, 3);
    layoutParts().totals->addWidget(new QLabel(QStringLiteral("Total Credit :")));
    layoutParts().totals->addWidget(txt_NetCredit);
    // The side sits between the amount and the line remark in the Enter order.
    setTabOrder(txt_Amount, Cbo_DrorCr);
    // Tab order is set after the layouts took the widgets, since setTabOrder needs both in the
    // same window.
    setTabOrder(Cbo_DrorCr, txt_RemarksDetail);
    // Made after the frame set Enter up on the window's fields.
    Cbo_DrorCr->installEventFilter(this);
}

bool frm_JournalVoucher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Cbo_DrorCr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            MoveFocusByTabIndex(this, Cbo_DrorCr);
    }
    return AccountVoucherWindow::eventFilter(watched, event);
}

void frm_JournalVoucher::SetFieldState(int state)
{
    AccountVoucherWindow::SetFieldState(state);
    switch (state) {
    case 0:
    case 1:
        // State 0 opens the side for entry and state 1 locks it; the credit total is computed, so
        // it stays disabled in both.
        Cbo_DrorCr->setEnabled(state == 0);
        txt_NetCredit->setEnabled(false);
        // Auto Print is changed in browse mode only, with or without vouchers.
        chk_AutoPrint->setEnabled(state == 1);
        break;
    case 2:
        Cbo_DrorCr->setCurrentIndex(0);
        txt_NetCredit->clear();
        break;
    default:
        break;
    }
}

int frm_JournalVoucher::SetMode(int mode)
{
    // Read before the base call and put back after it, so the mode change leaves Auto Print
    // enabled or disabled as it was.
    const bool autoPrint = chk_AutoPrint->isEnabled();
    const int m = AccountVoucherWindow::SetMode(mode);
    chk_AutoPrint->setEnabled(autoPrint);
    // Search stays open in browse mode even without a voucher.
    if (m == Browse)
        cmd_Search->setEnabled(true);
    return m;
}

void frm_JournalVoucher::CalcTotals()
{
    const vouchers::Totals t = vouchers::totals(kind(), voucherLines());
    txt_NetAmount->setText(t.debit.toString());
    txt_NetCredit->setText(t.credit.toString());
}

QString frm_JournalVoucher::entrySide() const { return Cbo_DrorCr->currentText(); }

// A text that is neither Dr nor Cr gives index -1, which leaves nothing chosen and entrySide()
// empty.
void frm_JournalVoucher::setEntrySide(const QString &side) { Cbo_DrorCr->setCurrentIndex(Cbo_DrorCr->findText(side)); }
