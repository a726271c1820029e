#pragma once
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

// The system's short date format and decimal separator, as the settings files,
// the gateway's upload and money texts use them. Years are always written with
// four digits so a written date reads back as the same day. Without a system
// locale (C) the formats are those of a Chinese system.
namespace LocaleFormats {
QString shortDateFormat();
QString formatShortDate(QDate date);
// The short date, a blank and the time of day (HH:mm:ss); empty when invalid.
QString formatShortDateTime(const QDateTime& moment);
// An invalid QDate when the text does not parse under the current format.
QDate parseShortDate(const QString& text);
QChar decimalSeparator();

// Tests fix the format and the separator; empty/null restores the system's.
void overrideShortDateFormat(const QString& format);
void overrideDecimalSeparator(QChar separator);
} // namespace LocaleFormats
