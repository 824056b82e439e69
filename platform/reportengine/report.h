#pragma once
// A report object: one template with its own title, data source, parameter values and opened
// subreports. Objects of one template share nothing but the read-only template.
#include "recordset.h"
#include "reporttemplate.h"

#include <QString>
#include <QVariant>
#include <map>
#include <memory>

class QPrinter;

namespace report {

struct Document;

class Report {
public:
    explicit Report(std::shared_ptr<const Template> t);
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString templateName() const { return m_t->name; }
    const Template &definition() const { return *m_t; }

    QString reportTitle() const { return m_title; }
    void setReportTitle(const QString &title) { m_title = title; }

    // The rows, bound to the template's fields by position: column n fills field n, whatever its
    // name; missing columns leave their fields empty; extra columns are ignored. Throws Error when
    // a value cannot be had in its field's type (text in a number field, say).
    void setDataSource(const Recordset &rows);
    const Recordset &dataSource() const { return m_rows; }
    // A row's value of a field, converted once when the rows were set; Null for a field no
    // column fills.
    const Value &field(int row, int index) const;
    bool hasDataSource() const { return m_hasData; }
    // Drops rows saved with the template; the rows handed over by setDataSource stay.
    void discardSavedData();
    bool savedDataDiscarded() const { return m_discarded; }

    // Parameters, numbered from 1 in the template's order. Throws Error for a number beyond the
    // template's parameters or a value of the wrong kind.
    int parameterCount() const { return int(m_t->params.size()); }
    void addCurrentValue(int number, const QVariant &value);
    QVariant parameterValue(int number) const;          // as given; invalid when never given
    Value parameter(int index) const;                   // 0-based, in the parameter's type

    // The subreport of that file name inside this report (same object on every call).
    // Throws Error when the template has none of that name.
    Report &openSubreport(const QString &fileName);
    const Report *subreport(const QString &fileName) const;   // opened ones only
    QStringList openedSubreports() const;

    // Lays the report out into pages (throws Error); then paints them.
    Document layout() const;
    // Prints the whole report once on the given printer, without a dialog.
    void printOut(QPrinter &printer) const;
    void exportPdf(const QString &fileName) const;

private:
    std::shared_ptr<const Template> m_t;
    QString m_title;
    Recordset m_rows;
    QVector<Value> m_values;     // the rows in their fields' types, row after row
    int m_width = 0;             // fields a row fills
    bool m_hasData = false;
    bool m_discarded = false;
    QVector<QVariant> m_paramGiven;
    QVector<Value> m_params;
    std::map<QString, std::unique_ptr<Report>> m_subs;   // keyed by the template's spelling
};

} // namespace report
