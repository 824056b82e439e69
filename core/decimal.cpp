/*
 * Does fixed-point arithmetic on whole numbers of ten-thousandths, so 1.5 is held as 15000 units.
 * Text goes through parseDigits, which parse, leading and exact call with different strictness;
 * doubles are printed to text first and take the same road, while integers go straight in. Where
 * parsing, rounding, multiplying or dividing drops precision, roundHalfEven decides the last
 * digit, working in 128 bits and narrowing to 64 at the end.
 */
#include "decimal.h"

#include <QtGlobal>
#include <cmath>

std::int64_t roundHalfEven(__int128 num, __int128 den)
{
    if (den == 0)
        return 0;
    if (den < 0) { num = -num; den = -den; }
    // Division truncates toward zero, so the remainder decides whether to step away from it: 25/10
    // is a tie on an even 2 and stays 2, 35/10 is a tie on an odd 3 and becomes 4.
    __int128 q = num / den;
    __int128 r = num % den;             // same sign as num
    if (r != 0) {
        __int128 twice = (r < 0 ? -r : r) * 2;
        // Taken from num, since q is 0 and has no sign for a ratio such as -7/10, which must give
        // -1.
        const int dir = num < 0 ? -1 : 1;
        if (twice > den || (twice == den && (q % 2 != 0)))
            q += dir;
    }
    return std::int64_t(q);
}

static bool parseDigits(const QString &t, qsizetype &i, Decimal *out, bool requireAll, bool *overflow = nullptr)
{
    const qsizetype n = t.size();
    bool neg = false;
    if (i < n && (t[i] == u'-' || t[i] == u'+')) { neg = t[i] == u'-'; ++i; }
    __int128 whole = 0, frac = 0, fracScale = 1;
    int wholeDigits = 0, fracDigits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        // Past 2^100 further digits are read over but not added: the value is already far beyond
        // the cap below, and its product with Scale still fits 128 bits.
        if (whole < (__int128(1) << 100)) whole = whole * 10 + (t[i].unicode() - '0');
        ++i; ++wholeDigits;
    }
    qsizetype beforePoint = i;
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            if (fracDigits < 30) { frac = frac * 10 + (t[i].unicode() - '0'); fracScale *= 10; }
            ++i; ++fracDigits;
        }
        if (fracDigits == 0 && wholeDigits > 0)
            i = beforePoint;                    // "12." reads as 12; the point is not part of it
    }
    if (wholeDigits == 0 && fracDigits == 0)
        return false;
    if (requireAll && i != n)
        return false;
    __int128 units = whole * Decimal::Scale + roundHalfEven(frac * Decimal::Scale, fracScale);
    if (units > __int128(INT64_MAX)) {   // beyond NUMERIC(19,4): capped, and said so to who asks
        units = INT64_MAX;
        if (overflow) *overflow = true;
    }
    *out = Decimal::fromUnits(std::int64_t(neg ? -units : units));
    return true;
}

bool Decimal::parse(const QString &text, Decimal *out)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    Decimal d;
    bool overflow = false;
    // A capped number is refused here and gives 0; leading keeps the capped value instead.
    if (!parseDigits(t, i, &d, true, &overflow) || overflow) { if (out) *out = Decimal(); return false; }
    if (out) *out = d;
    return true;
}

bool Decimal::exact(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    Decimal d;
    bool overflow = false;
    if (!parseDigits(text, i, &d, false, &overflow))
        return true;   // no number: reads as 0
    if (overflow)
        return false;
    // Trailing zeros do not count as digits: 12.34 is 123400 units, is cut to 1234 and counts
    // four.
    std::int64_t u = d.units() < 0 ? -d.units() : d.units();
    while (u != 0 && u % 10 == 0)
        u /= 10;
    int digits = 0;
    for (; u != 0; u /= 10)
        ++digits;
    return digits <= MaxDigits;
}

Decimal Decimal::leading(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    Decimal d;
    if (!parseDigits(text, i, &d, false))
        return Decimal();
    return d;
}

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v))
        return Decimal();
    // Through 15 significant digits, so that 0.1 + 0.2 stored by an engine as binary reads as 0.3.
    Decimal d;
    // The 'g' form turns to an exponent for small values, which parse refuses, and the fixed form
    // then serves: 0.00007 prints as 7e-05, then as 0.000070, and rounds to 0.0001. A value beyond
    // the range fails both and leaves 0.
    parse(QString::number(v, 'g', 15), &d) || parse(QString::number(v, 'f', 6), &d);
    return d;
}

Decimal Decimal::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Decimal();
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Bool:
        return Decimal((long long)v.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        return fromDouble(v.toDouble());
    default:
        if (v.canConvert<Decimal>() && v.metaType() == QMetaType::fromType<Decimal>())
            return v.value<Decimal>();
        {
            Decimal d;
            const QString s = v.toString().trimmed();
            if (parse(s, &d))
                return d;
            bool ok = false;
            const double x = s.toDouble(&ok);   // "1e3" from a driver
            return ok ? fromDouble(x) : Decimal();
        }
    }
}

Decimal Decimal::rounded(int places) const
{
    places = qBound(0, places, Places);
    std::int64_t step = 1;
    // For two places the step is 100 units: 12.345 is 1234.5 steps, rounded to the even 1234, so
    // 12.34.
    for (int i = places; i < Places; ++i) step *= 10;
    return fromUnits(roundHalfEven(m_units, step) * step);
}

QString Decimal::toString(int places) const
{
    places = qBound(0, places, Places);
    const Decimal r = rounded(places);
    // Digits come from the magnitude and the sign is put back last, since the whole part of -0.5
    // is a 0 that would lose it.
    const std::int64_t u = r.m_units < 0 ? -r.m_units : r.m_units;
    QString s = QString::number(u / Scale);
    if (places > 0) {
        QString frac = QString::number(u % Scale).rightJustified(Places, u'0');
        s += u'.' + frac.left(places);
    }
    if (r.m_units < 0) s.prepend(u'-');
    return s;
}

QString Decimal::toString() const
{
    QString s = toString(Places);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    if (s == u"-0") s = QStringLiteral("0");
    return s;
}

Decimal operator*(Decimal a, Decimal b)
{
    // Two scaled values multiply to a scale of 10^8, so one Scale is divided out: 1.5 * 0.3333 is
    // 49995000 / 10000 = 4999.5, rounded to the even 5000, or 0.5.
    return Decimal::fromUnits(roundHalfEven(__int128(a.m_units) * b.m_units, Decimal::Scale));
}

Decimal operator/(Decimal a, Decimal b)
{
    if (b.m_units == 0)
        return Decimal();
    // Scale is multiplied in before dividing to keep the four places: 1 / 3 is 100000000 / 30000,
    // or 3333 units.
    return Decimal::fromUnits(roundHalfEven(__int128(a.m_units) * Decimal::Scale, b.m_units));
}
