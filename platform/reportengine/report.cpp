/*
 * Keeps what one run of a report adds to its template: rows, parameter values and opened
 * subreports. Values are converted to the template's types when they are set, so a wrong one
 * throws there and later lookups only read. Printing and exporting first lay the report out into a
 * Document, which render.cpp then paints.
 */
#include "report.h"

#include "layout.h"
#include "render.h"
#include "reporterror.h"

namespace report {

Report::Report(std::shared_ptr<const Template> t) : m_t(std::move(t))
{
    m_paramGiven.resize(m_t->params.size());
    m_params.resize(m_t->params.size());
}

Report::~Report() = default;

// Everything is converted into a local vector and stored only at the end, so a value that fails
// leaves the earlier rows in place. The values lie flat, bound to a row: with 5 columns and 3
// fields bound is 3, and row 2, column 1 goes to 2 * 3 + 1 = 7. A shorter row leaves its other
// slots at the default Value.
void Report::setDataSource(const Recordset &rows)
{
    const int bound = qMin(rows.columnCount(), int(m_t->fields.size()));
    QVector<Value> values(qsizetype(rows.rowCount()) * bound);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const auto &row = rows.row(r);
        for (int c = 0; c < bound && c < row.size(); ++c) {
            const FieldDef &f = m_t->fields[c];
            if (!convertValue(row[c], f.type, &values[qsizetype(r) * bound + c]))
                throw Error(QStringLiteral("Report \"%1\": column %2 (%3) cannot fill the field %4 (%5): \"%6\" in row %7.")
                                .arg(m_t->name).arg(c + 1).arg(rows.columnName(c), f.name, fieldTypeName(f.type),
                                     row[c].toString()).arg(r + 1));
        }
    }
    m_rows = rows;
    m_values = std::move(values);
    m_width = bound;
    m_hasData = true;
}

const Value &Report::field(int row, int index) const
{
    // Returned by reference for an index out of range, so it must outlive the call.
    static const Value null;
    if (row < 0 || row >= m_rows.rowCount() || index < 0 || index >= m_width) return null;
    return m_values.at(qsizetype(row) * m_width + index);
}

void Report::discardSavedData()
{
    m_discarded = true;
    if (!m_hasData) { m_rows = Recordset(); m_values.clear(); m_width = 0; }
}

void Report::addCurrentValue(int number, const QVariant &value)
{
    if (number < 1 || number > m_t->params.size())
        throw Error(QStringLiteral("Report \"%1\" has no parameter %2 (it has %3).")
                        .arg(m_t->name).arg(number).arg(m_t->params.size()));
    const ParamDef &p = m_t->params[number - 1];
    Value v;
    if (!convertValue(value, p.type, &v))
        throw Error(QStringLiteral("Report \"%1\": parameter %2 (%3) takes a %4, not \"%5\".")
                        .arg(m_t->name).arg(number).arg(p.name, fieldTypeName(p.type), value.toString()));
    m_paramGiven[number - 1] = value;
    m_params[number - 1] = v;
}

QVariant Report::parameterValue(int number) const
{
    return m_paramGiven.value(number - 1);
}

Value Report::parameter(int index) const
{
    return m_params.value(index);
}

Report &Report::openSubreport(const QString &fileName)
{
    for (auto &[name, sub] : m_subs)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0) return *sub;
    auto t = m_t->subreport(fileName);
    if (!t)
        throw Error(QStringLiteral("Report \"%1\" has no subreport \"%2\".").arg(m_t->name, fileName));
    QString key = fileName;
    for (auto it = m_t->subreports.cbegin(); it != m_t->subreports.cend(); ++it)
        if (it.key().compare(fileName, Qt::CaseInsensitive) == 0) key = it.key();
    // The map owns the report through a pointer, so the returned reference stays valid when more
    // subreports are opened.
    auto &slot = m_subs[key];
    slot = std::make_unique<Report>(t);
    return *slot;
}

const Report *Report::subreport(const QString &fileName) const
{
    for (const auto &[name, sub] : m_subs)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0) return sub.get();
    return nullptr;
}

QStringList Report::openedSubreports() const
{
    QStringList out;
    for (const auto &entry : m_subs) out << entry.first;
    return out;
}

// Nothing is kept between calls: printOut and exportPdf each lay the report out again from its
// present data.
Document Report::layout() const
{
    return layoutReport(*this);
}

void Report::printOut(QPrinter &printer) const
{
    printDocument(layout(), printer);
}

void Report::exportPdf(const QString &fileName) const
{
    writePdf(layout(), fileName);
}

} // namespace report
