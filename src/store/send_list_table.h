#pragma once
#include <QString>

#include <optional>
#include <vector>

// One row of sms_send, the send list of the SMS and e-mail composers.
struct SendListRow {
    qint64 rowId = 0; // auto
    QString lxr;      // recipient name
    QString company;
    QString tel;              // mobile number, or e-mail address in the e-mail composer
    std::optional<qint64> id; // KSMS_lxr.auto; none for a number typed by hand
};

// sms_send: a work table the composers empty and refill. The composers keep
// tel unique within the list; the table itself does not.
namespace SendListTable {
void clear();
// Returns the new row's id (auto).
qint64 insert(const SendListRow& row);
// All rows in one transaction, the statement prepared once.
void insertMany(const std::vector<SendListRow>& rows);
// clear and insertMany in one transaction.
void replaceAll(const std::vector<SendListRow>& rows);
std::vector<SendListRow> all(); // in auto order
std::optional<SendListRow> findByTel(const QString& tel);
void remove(qint64 rowId);
qint64 count();
} // namespace SendListTable
