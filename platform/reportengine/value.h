#pragma once
// One value inside the engine: what a field, parameter, formula or total gives. Numbers are
// exact decimals so that totals of amounts add up to the cent.
#include "decimal.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace report {

enum class FieldType { Long, Integer, Byte, Number, Currency, Boolean, DateTime, Text, Picture };

// "long", "integer", "byte", "number", "currency", "boolean", "date", "datetime", "text", "picture"
bool parseFieldType(const QString &name, FieldType *out);
QString fieldTypeName(FieldType t);

struct Value {
    enum Kind : quint8 { Null, Number, Text, DateTime, Bool, Bytes };
    Kind kind = Null;
    bool b = false;
    Decimal num;
    QString str;
    QDateTime dt;
    QByteArray bytes;

    static Value number(Decimal d) { Value v; v.kind = Number; v.num = d; return v; }
    static Value text(const QString &s) { Value v; v.kind = Text; v.str = s; return v; }
    // Kept as the wall-clock time it shows, in UTC: formatting and comparing it never consult
    // the time zone again.
    static Value dateTime(const QDateTime &d);
    static Value boolean(bool x) { Value v; v.kind = Bool; v.b = x; return v; }
    static Value blob(const QByteArray &b) { Value v; v.kind = Bytes; v.bytes = b; return v; }

    bool isNull() const { return kind == Null; }
    bool truthy() const;
    Decimal toNumber() const;       // text that is no number gives 0
    QString toText() const;         // plain form: numbers without trailing zeros, dates dd-MMM-yyyy
};

// A data or parameter value in the given type; false when the value cannot be one.
// NULL (and an empty text for non-text types) gives a Null value.
bool convertValue(const QVariant &v, FieldType t, Value *out);

} // namespace report
