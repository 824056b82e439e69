#pragma once
// The report library's one class: each method returns a new report object of its template.
// Callers bind to the methods by their position, so the order below is part of the contract;
// a method whose template is not built yet raises report::Error ("... is not available.").
#include "marlodll_global.h"

#include <QString>
#include <memory>

namespace report { class Report; }

// The 43 templates in interface order.
#define MARLO_TEMPLATES(X) \
    X(rpt_COA_Report) X(rpt_AccPrint) X(rpt_CPV_Stlyle1_Report) X(rpt_CPV_Stlyle2_Report) \
    X(rpt_JV_Stlyle1_Report) X(rpt_AccountLedgerReport) X(rpt_BalanceSheetReport5) \
    X(rpt_BalanceSheetReport6) X(rpt_CashBookReport) X(rpt_CashBookReportA) X(rpt_CashBookReportB) \
    X(rpt_DailyVouchersReports) X(rpt_DailyVoucherReport) X(rpt_DailyVoucherReport3) \
    X(rpt_DailyVoucherReport4) X(rpt_ProfitAndLossReport2) X(rpt_ProfitAndLossReport3) \
    X(rpt_TransactionBookReport) X(rpt_TrialBalanceDetail) X(rpt_TrialBalanceReport2) X(rpt_LedgerB) \
    X(rpt_ProductLedger) X(rpt_ProductSummary) X(rpt_SlipA) X(rpt_SlipB) X(rpt_SlipC) X(rpt_SlipD) \
    X(rpt_InvoiceA) X(rpt_InvoiceAA) X(rpt_InvoiceB) X(rpt_InvoiceC) X(rpt_InvoiceD) X(rpt_InvoiceE) \
    X(rpt_InvoiceF) X(rpt_BarCode) X(rpt_BarCodeA) X(rpt_BarCodeB) X(rpt_BarCodeC) X(rpt_ItemCost) \
    X(rpt_CheckIn) X(rpt_CheckInA) X(rpt_CheckOut) X(rpt_CheckOutA)

class MARLODLL_EXPORT Cls_Marlo {
public:
    using Method = std::shared_ptr<report::Report> (Cls_Marlo::*)() const;

#define MARLO_DECLARE_METHOD(name) std::shared_ptr<report::Report> name() const;
    MARLO_TEMPLATES(MARLO_DECLARE_METHOD)
#undef MARLO_DECLARE_METHOD

    static constexpr int MethodCount = 43;
    // Position counted from 1; empty name / null method beyond the last.
    static QString methodName(int position);
    static Method method(int position);
    // The method at that position, called; throws report::Error for a position out of range.
    std::shared_ptr<report::Report> byPosition(int position) const;
};
