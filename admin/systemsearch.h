#pragma once
// The system search over the education records: students (kinds 0 and 1), result vouchers
// (kind 2) and fee vouchers (kinds 3 to 5). The statements, the grid's columns and the cells of
// a result row; plain functions, no widgets. Every filter value is bound.
#include "recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace admin {

// Kinds outside 0..5 search nothing.
bool isSearchKind(int kind);
QString searchCaption(int kind);     // " Search Window -" for an unknown kind
QString searchPrefix(int kind);      // "ST-", "AT-", ...; empty for an unknown kind
QString searchKeyColumn(int kind);   // "StudentID", "ResultID" or "ReceiptID"
// Caption, width in twips and alignment of the seven columns; empty for an unknown kind.
QVariantList searchGridColumns(int kind);

struct SearchFilters {
    int kind = -1;
    // Chosen keys of the lists; 0: no choice.
    qint64 sessionId = 0, collegeId = 0, courseId = 0, sectionId = 0, studentId = 0;
    QString refNo;                   // digits; empty: no reference number
    QDate from, to;                  // an invalid date: none
    qint64 loginId = 0;              // the current login
};

struct Statement {
    QString sql;                     // empty: nothing to run
    QVariantList params;
};

// The base select of the kind (program text).
QString BuildSearchSelect(int kind);
// The whole statement: the base select and the kind's conditions.
Statement BuildSearchWhere(const SearchFilters &f);
// The students of the chosen session, college, course and section.
Statement studentListStatement(const SearchFilters &f);

// The seven cells of one result row.
QStringList searchRowCells(int kind, const Recordset &rs, int row);

} // namespace admin
