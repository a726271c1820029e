#pragma once
#include <QDate>
#include <QDateTime>

// Date/Time columns hold OLE dates: days since 1899-12-30, the fraction the
// time of day.
namespace OleDate {
inline const QDate Epoch(1899, 12, 30);

double fromDate(QDate date);
double fromDateTime(const QDateTime& moment);
// Invalid for a value outside the years 100 to 9999 (or no number at all).
QDate toDate(double value);
QDateTime toDateTime(double value);
// Today as an OLE day number (whole days).
double today();
double now();
} // namespace OleDate
