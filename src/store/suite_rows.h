#pragma once
#include <QString>
#include <QVariant>

#include <optional>

// Rows of the business suite's tables as the synchronisation reads them: the
// texts as stored (a null column reads as the empty text), untrimmed.

// KTrademan: a supplier.
struct SupplierRow {
    QString name;    // Name
    QString company; // Company
    QString tel;     // Tel
    QString handtel; // Handtel
    QString address; // addr
};

// KCustomer, and KCust of the branch-store edition, which has no HANDTEL.
struct CustomerRow {
    QString name;    // c_name
    QString company; // c_company
    QString address; // c_dz
    QString tel;     // c_tel
    QString handtel; // HANDTEL; always empty from KCust
};

// KHy_cust, and Hy_cust of the branch-store edition.
struct MemberRow {
    QString name;                   // Ck_name
    QString tel;                    // Tel
    QString address;                // Addr
    QString cardKind;               // HYKLX
    std::optional<double> birthday; // BIRTHDAY, an OLE date; none when empty
};

// kEmploee, and Emploee of the branch-store edition.
struct EmployeeRow {
    QString name;    // emp_name
    QString address; // address
    QString phone;   // phone
};

// Which database a table of the branch-store edition is read from: the data
// file itself, or the suite's own file attached beside it (SuiteFile).
enum class SuiteDatabase { DataFile, SuiteFile };

// A date column of a suite table (an OLE day number; a number written as
// text counts too): nothing for a null or empty value. Anything else is a
// damaged row, a DataError naming the table, the column and the row's key.
std::optional<double> suiteDateOf(const QVariant& value, const QString& table, const QString& column,
                                  const QVariant& key);
