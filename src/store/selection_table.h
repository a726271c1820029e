#pragma once
#include <QString>

#include <optional>
#include <vector>

// One row of sms_chose: a chosen contact, an imported row or a downloaded
// record. Members keep the column names; all are text but id.
struct SelectionRow {
    qint64 rowId = 0; // auto
    QString lxr;      // name
    QString company;
    QString tel;              // mobile number (e-mail address in the e-mail picker)
    std::optional<qint64> id; // KSMS_lxr.auto when the row came from the contact book
    QString bm;               // department
    QString zw;               // post
    QString zj;               // desk telephone
    QString bz;               // remark
    QString by;               // spare text
    QString fz;               // group path
    QString birthday;         // as text
    QString MSN;
    QString QQ;
    QString other;
    QString fax;
    QString address;
    QString email;
    QString sjb; // change mark of a downloaded contact, as number text
};

// sms_chose: the selection and staging list of the pickers, the import and
// the network address book download; each empties it before use.
namespace SelectionTable {
void clear();
// Returns the new row's id (auto).
qint64 insert(const SelectionRow& row);
// All rows in one transaction, the statement prepared once. Returns the new
// rows' ids, in order.
std::vector<qint64> insertMany(const std::vector<SelectionRow>& rows);
// clear and insertMany in one transaction.
void replaceAll(const std::vector<SelectionRow>& rows);
std::vector<SelectionRow> all(); // in auto order
std::optional<SelectionRow> findByTel(const QString& tel);
void remove(qint64 rowId);
qint64 count();
} // namespace SelectionTable
