#pragma once
// Exact amounts, rates and quantities: a fixed-point number with four decimal places,
// as the database's NUMERIC(19,4). Rounding is half to even everywhere.
#include <QString>
#include <QVariant>
#include <QMetaType>
#include <cstdint>

class Decimal {
public:
    static constexpr int Places = 4;
    static constexpr std::int64_t Scale = 10000;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : m_units(std::int64_t(v) * Scale) {}
    constexpr Decimal(long long v) : m_units(std::int64_t(v) * Scale) {}
    static constexpr Decimal fromUnits(std::int64_t units) { Decimal d; d.m_units = units; return d; }

    // Parses plain decimal text ("-12.345", "7", ".5"); more than four places round half to even.
    // Returns false (and 0) on anything else, and on a number beyond this type's range.
    static bool parse(const QString &text, Decimal *out);
    // The leading number of typed text: blanks and tabs skipped, longest numeric prefix, else 0.
    static Decimal leading(const QString &text);
    // Whether the leading number of typed text is kept exactly by both engines: within this type's
    // range and at most 15 significant digits (what SQLite's binary amounts hold). Boxes refuse the rest.
    static bool exact(const QString &text);
    static constexpr int MaxDigits = 15;
    // A database or report value: NUMERIC text, integer, double (rounded to four places) or NULL (0).
    static Decimal fromVariant(const QVariant &v);
    // Only for values that come from outside as binary floating point (never in business rules).
    static Decimal fromDouble(double v);

    std::int64_t units() const { return m_units; }
    // The whole part, truncated toward zero.
    std::int64_t whole() const { return m_units / Scale; }
    double toDouble() const { return double(m_units) / Scale; }
    // Plain decimal text, point as separator, no grouping; trailing zeros dropped.
    QString toString() const;
    // Exactly `places` decimals (0..4), rounded half to even.
    QString toString(int places) const;
    // What a statement binds: plain decimal text, which both engines take for NUMERIC.
    QVariant toVariant() const { return toString(); }

    Decimal rounded(int places) const;   // half to even, places 0..4
    Decimal abs() const { return fromUnits(m_units < 0 ? -m_units : m_units); }
    bool isZero() const { return m_units == 0; }
    int sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }

    Decimal operator-() const { return fromUnits(-m_units); }
    Decimal &operator+=(Decimal o) { m_units += o.m_units; return *this; }
    Decimal &operator-=(Decimal o) { m_units -= o.m_units; return *this; }
    friend Decimal operator+(Decimal a, Decimal b) { return a += b; }
    friend Decimal operator-(Decimal a, Decimal b) { return a -= b; }
    // Products and quotients keep four places, rounded half to even.
    friend Decimal operator*(Decimal a, Decimal b);
    friend Decimal operator/(Decimal a, Decimal b);   // b == 0 gives 0
    friend auto operator<=>(Decimal a, Decimal b) = default;
    friend bool operator==(Decimal a, Decimal b) = default;

private:
    std::int64_t m_units = 0;
};

Q_DECLARE_METATYPE(Decimal)

// Half-to-even rounding of a ratio of integers (the one rounding rule of the system).
std::int64_t roundHalfEven(__int128 numerator, __int128 denominator);
