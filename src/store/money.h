#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// A signed fixed-point amount with four decimal places: a count of
// ten-thousandths. Balance, price per message, charges and fees. -1 stands for
// an unknown balance or price.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    static constexpr Money fromWhole(qint64 yuan) { return Money(yuan * 10000); }
    static constexpr Money unknown() { return fromWhole(-1); }
    // Rounded to four decimals.
    static Money fromDouble(double value);

    // Parses text with the system's decimal separator ("12", "-0.5", "3,25" where
    // the separator is a comma); leading and trailing blanks are allowed, digits
    // past the fourth decimal are rounded. Nothing when it is no number.
    static std::optional<Money> parse(const QString& text);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / 10000.0; }
    // The shortest decimal form with the system's separator: "0.1", "12.5", "-1", "0".
    QString toText() const;

    constexpr Money operator-() const { return Money(-m_units); }
    constexpr Money operator+(Money o) const { return Money(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return Money(m_units - o.m_units); }
    constexpr Money operator*(qint64 n) const { return Money(m_units * n); }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};
