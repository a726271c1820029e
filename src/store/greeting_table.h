#pragma once
#include <QSet>
#include <QString>

// sms_greeting: the sendings (KSMS_F keys) of the daily birthday run, each
// with the day it greeted. A recipient row of such a sending that stays on
// record (sent, or its outcome unknown) means the number was greeted that
// day; a refused request takes its rows back, so its numbers were not.
namespace GreetingTable {
// Creates the table in a data file made before it existed. The caller holds
// the transaction.
void ensure();
// In a transaction of its own.
void mark(qint64 messageKey, double day);
// The numbers (RECEIVE_NUMBER) greeted on that day (an OLE day number).
QSet<QString> greetedOn(double day);
} // namespace GreetingTable
