#pragma once
#include <QDate>
#include <QDateTime>

// Date/Time columns hold OLE dates: days since 1899-12-30, the fraction the
// time of day.
namespace OleDate {
inline const QDate Epoch(1899, 12, 30);

double fromDate(QDate date);
double fromDateTime(const QDateTime& moment);
QDate toDate(double value);
QDateTime toDateTime(double value);
// Today as an OLE day number (whole days).
double today();
double now();
} // namespace OleDate
