/*
 * Turns the variants that databases and callers hand over into the engine's typed values, and
 * reads those values back as truth, number or text. convertValue branches on the target type and
 * leans on toDecimal and parseDateTime, which try the strict reading first and looser ones after
 * it. A false result means the input cannot be of that type, while true with a Null value means
 * there was nothing to convert.
 */
#include "value.h"

#include <QLocale>

namespace report {

namespace {
struct TypeName { const char *name; FieldType type; };
// Row order matters: "datetime" and "date" both parse to DateTime, and fieldTypeName returns the
// first match, so it answers "datetime".
const TypeName kTypes[] = {
    {"long", FieldType::Long}, {"integer", FieldType::Integer}, {"byte", FieldType::Byte},
    {"number", FieldType::Number}, {"currency", FieldType::Currency}, {"boolean", FieldType::Boolean},
    {"datetime", FieldType::DateTime}, {"date", FieldType::DateTime}, {"text", FieldType::Text},
    {"picture", FieldType::Picture},
};

// Digits at [at, at + n) as a number; -1 when any is no digit.
int digits(QStringView s, qsizetype at, int n)
{
    // The caller must have checked that at + n lies within s. For "07" v goes 0, then 0 * 10 + 7 =
    // 7.
    int v = 0;
    for (qsizetype i = at; i < at + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The forms databases hand over ("yyyy-MM-dd", with " HH:mm:ss" or "THH:mm:ss" and an optional
// ".zzz"), read without the locale's parser.
bool parseIsoDateTime(QStringView t, QDateTime *out)
{
    // Only these three lengths pass (date, with seconds, with milliseconds), which keeps every
    // fixed index below in range.
    if (t.size() != 10 && t.size() != 19 && t.size() != 23) return false;
    if (t[4] != u'-' || t[7] != u'-') return false;
    const int year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2);
    if (year < 0 || month < 0 || day < 0) return false;
    const QDate d(year, month, day);
    if (!d.isValid()) return false;
    QTime time(0, 0);
    if (t.size() > 10) {
        if ((t[10] != u' ' && t[10] != u'T') || t[13] != u':' || t[16] != u':') return false;
        // The 23-character form needs a point at 19; without it ms becomes -1 and is refused below
        // with the other bad parts. The 19-character form has 0 ms.
        const int ms = t.size() == 23 ? (t[19] == u'.' ? digits(t, 20, 3) : -1) : 0;
        const int h = digits(t, 11, 2), m = digits(t, 14, 2), sec = digits(t, 17, 2);
        if (h < 0 || m < 0 || sec < 0 || ms < 0) return false;
        time = QTime(h, m, sec, ms);
        if (!time.isValid()) return false;
    }
    *out = QDateTime(d, time, Qt::UTC);
    return true;
}

// "2024-03-05" is settled by the fixed forms; "05-Mar-2024" has 11 characters, so it falls through
// to the format list, where the C locale makes month names English on every machine. *out is
// written only on success.
bool parseDateTime(const QString &s, QDateTime *out)
{
    const QString t = s.trimmed();
    if (parseIsoDateTime(t, out)) return true;
    for (const char *f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                          "yyyy-MM-dd", "dd-MMM-yyyy", "dd-MMM-yyyy HH:mm:ss"}) {
        const QDateTime d = QLocale::c().toDateTime(t, QString::fromLatin1(f));
        if (d.isValid()) { *out = d; return true; }
    }
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    if (iso.isValid()) { *out = iso; return true; }
    return false;
}

bool toDecimal(const QVariant &v, Decimal *out)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
    case QMetaType::SChar: case QMetaType::Long: case QMetaType::ULong:
        *out = Decimal(v.toLongLong());
        return true;
    case QMetaType::Double: case QMetaType::Float:
        *out = Decimal::fromDouble(v.toDouble());
        return true;
    case QMetaType::Bool:
        *out = Decimal(v.toBool() ? 1 : 0);
        return true;
    default:
        break;
    }
    // A custom type gets its id at run time, so it is compared here instead of being a case label
    // above.
    if (v.typeId() == qMetaTypeId<Decimal>()) { *out = v.value<Decimal>(); return true; }
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        // Text that Decimal::parse accepts stays an exact decimal; only what it refuses goes
        // through double.
        const QString s = v.toString().trimmed();
        if (Decimal::parse(s, out)) return true;
        bool ok = false;
        const double d = s.toDouble(&ok);     // exponent forms some drivers give
        if (ok) { *out = Decimal::fromDouble(d); return true; }
    }
    return false;
}
} // namespace

bool parseFieldType(const QString &name, FieldType *out)
{
    for (const auto &t : kTypes)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) { *out = t.type; return true; }
    return false;
}

QString fieldTypeName(FieldType t)
{
    for (const auto &n : kTypes)
        if (n.type == t) return QString::fromLatin1(n.name);
    return {};
}

Value Value::dateTime(const QDateTime &d)
{
    Value v;
    // An invalid date becomes Null, so a DateTime value always holds a valid dt.
    if (!d.isValid()) return v;
    v.kind = DateTime;
    // The clock reading is relabelled, not converted: 14:30 at +05:00 becomes 14:30 UTC, not
    // 09:30.
    v.dt = d.timeSpec() == Qt::UTC ? d : QDateTime(d.date(), d.time(), Qt::UTC);
    return v;
}

// Text counts by emptiness alone, so "0" and "False" are both true; any date is true.
bool Value::truthy() const
{
    switch (kind) {
    case Null: return false;
    case Number: return !num.isZero();
    case Text: return !str.isEmpty();
    case DateTime: return true;
    case Bool: return b;
    case Bytes: return !bytes.isEmpty();
    }
    return false;
}

Decimal Value::toNumber() const
{
    switch (kind) {
    case Number: return num;
    case Bool: return Decimal(b ? 1 : 0);
    // When parsing fails, a fresh Decimal is returned, not whatever is in d.
    case Text: { Decimal d; return Decimal::parse(str.trimmed(), &d) ? d : Decimal(); }
    default: return Decimal();
    }
}

QString Value::toText() const
{
    switch (kind) {
    case Null: case Bytes: return {};
    case Number: return num.toString();
    case Text: return str;
    // The time of day is dropped: 5 March 2024 14:30 reads "05-Mar-2024".
    case DateTime: return QLocale::c().toString(dt, QStringLiteral("dd-MMM-yyyy"));
    case Bool: return b ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

// *out is reset first, so a caller that gets false finds a Null value there, not an earlier
// result.
bool convertValue(const QVariant &v, FieldType t, Value *out)
{
    *out = Value();
    if (v.isNull() || !v.isValid())
        return true;
    // Blank text means "no value" for the other types; the Text branch ignores this flag and keeps
    // the blanks as they are.
    const bool emptyText = v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
    switch (t) {
    case FieldType::Text:
        // The same pattern as Value::toText, so a date reads alike whether it is converted here or
        // later.
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
            *out = Value::text(QLocale::c().toString(v.toDateTime(), QStringLiteral("dd-MMM-yyyy")));
            return true;
        }
        if (v.typeId() == qMetaTypeId<Decimal>()) { *out = Value::text(v.value<Decimal>().toString()); return true; }
        *out = Value::text(v.toString());
        return true;
    case FieldType::Long: case FieldType::Integer: case FieldType::Byte:
    case FieldType::Number: case FieldType::Currency: {
        if (emptyText) return true;
        Decimal d;
        // The five numeric types share one path and one Decimal form; nothing here rounds to whole
        // numbers or checks a range.
        if (!toDecimal(v, &d)) return false;
        *out = Value::number(d);
        return true;
    }
    case FieldType::Boolean: {
        if (emptyText) return true;
        if (v.typeId() == QMetaType::Bool) { *out = Value::boolean(v.toBool()); return true; }
        const QString s = v.toString().trimmed();
        // The words are tried before the number, since toDecimal reads only numeric text. After
        // that any non-zero number is true: "-1" gives true, "0" false.
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) { *out = Value::boolean(true); return true; }
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) { *out = Value::boolean(false); return true; }
        Decimal d;
        if (!toDecimal(v, &d)) return false;
        *out = Value::boolean(!d.isZero());
        return true;
    }
    case FieldType::DateTime: {
        if (emptyText) return true;
        if (v.typeId() == QMetaType::QDateTime) { *out = Value::dateTime(v.toDateTime()); return true; }
        if (v.typeId() == QMetaType::QDate) { *out = Value::dateTime(v.toDate().startOfDay()); return true; }
        QDateTime d;
        // Only text is parsed; a number is refused rather than read as a count of days.
        if (v.typeId() == QMetaType::QString && parseDateTime(v.toString(), &d)) { *out = Value::dateTime(d); return true; }
        return false;
    }
    case FieldType::Picture:
        // Bytes are taken before the blank test, which looks at QString only, so an empty but
        // non-null byte array becomes a Bytes value, not Null.
        if (v.typeId() == QMetaType::QByteArray) { *out = Value::blob(v.toByteArray()); return true; }
        if (emptyText) return true;
        return false;
    }
    return false;
}

} // namespace report
