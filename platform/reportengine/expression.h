#pragma once
// The small formula language of the templates: field, formula, total and parameter names,
// numbers, 'texts', + - * / (numbers), & (joins texts), = <> < > <= >=, and, or, not,
// and the functions iif, max, min, abs, round, isnull, blank, upper, trim.
// Compiled once when a template loads; evaluated per row.
#include "value.h"

#include <QString>
#include <functional>
#include <memory>

namespace report {

struct Ref {
    enum Kind : quint8 { None, Field, Formula, Total, Param, PageNumber, TotalPages, ReportTitle,
                         PrintDate, RecordNumber };
    Kind kind = None;
    int index = 0;
};

// What a name means; a name the resolver does not know is a template error.
using Resolver = std::function<Ref(const QString &name)>;

class Scope {
public:
    virtual ~Scope() = default;
    virtual Value ref(const Ref &r) const = 0;
};

struct ExprNode;

class Expression {
public:
    Expression() = default;
    // Throws Error naming the expression on a syntax error or an unknown name.
    static Expression compile(const QString &text, const Resolver &resolve);
    bool isValid() const { return bool(m_root); }
    Value eval(const Scope &scope) const;
    bool uses(Ref::Kind kind) const;     // the expression refers to that kind of name
    QString text() const { return m_text; }
private:
    std::shared_ptr<const ExprNode> m_root;
    QString m_text;
};

// Orders two values: numbers and dates by value, texts without regard to case.
int compareValues(const Value &a, const Value &b);

// Marks the page count inside a text until the number of pages is known.
inline QChar totalPagesMark() { return QChar(0x1); }

} // namespace report
