// The business suite's rows on their way into the contact book: rows of the
// suite's tables, whatever they hold, synchronised into a data file of its own
// that keeps two contacts of the operator's, emptied after every input.
//
// The first byte picks the edition (odd: the branch store). The rest is rows
// split at '\n'; a row's first byte picks its table and the rest is its
// fields split at '|' (UTF-8): name, company or card kind, first number,
// second number, address, birthday (a number when it reads as one, else the
// text as it came).
//
// A run either completes or changes nothing: after a completed run no contact
// carries the delete mark, every copy's number is a mobile number written as
// trimmed, the operator's contacts are all there, and a second run at once
// deletes nothing; only a birthday that is no date may fail a run.
#include "exchange/suite_sync.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "throwaway_data_file.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <QByteArray>
#include <QSet>

#include <cstdint>
#include <cstdlib>

namespace {
const char* const Tables[] = {"KTrademan", "KCustomer", "KCust", "KHy_cust", "Hy_cust", "kemploee", "Emploee"};

QVariant birthdayOf(const QByteArray& field)
{
    if (field.isEmpty())
        return {};
    bool number = false;
    const double day = field.toDouble(&number);
    return number ? QVariant(day) : QVariant(QString::fromUtf8(field));
}

void insertRow(int table, const QList<QByteArray>& f)
{
    const auto text = [&f](int i) { return i < f.size() ? QVariant(QString::fromUtf8(f[i])) : QVariant(); };
    const QString name = QString::fromLatin1(Tables[table]);
    switch (table) {
    case 0:
        runQuery(
            QStringLiteral("INSERT INTO KTrademan (Name, Company, Tel, Handtel, addr) VALUES (?, ?, ?, ?, ?)"),
            {text(0), text(1), text(2), text(3), text(4)});
        break;
    case 1:
        runQuery(QStringLiteral("INSERT INTO KCustomer (c_name, c_company, c_tel, HANDTEL, c_dz) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {text(0), text(1), text(2), text(3), text(4)});
        break;
    case 2:
        runQuery(QStringLiteral("INSERT INTO KCust (c_name, c_company, c_tel, c_dz) VALUES (?, ?, ?, ?)"),
                 {text(0), text(1), text(2), text(4)});
        break;
    case 3:
    case 4:
        runQuery(QStringLiteral("INSERT INTO %1 (Ck_name, HYKLX, Tel, Addr, BIRTHDAY) VALUES (?, ?, ?, ?, ?)")
                     .arg(name),
                 {text(0), text(1), text(2), text(4), birthdayOf(f.value(5))});
        break;
    default:
        runQuery(QStringLiteral("INSERT INTO %1 (emp_name, phone, address) VALUES (?, ?, ?)").arg(name),
                 {text(0), text(2), text(4)});
        break;
    }
}

void emptyEverything()
{
    runQuery(QStringLiteral("DELETE FROM KSMS_lxr"));
    for (const char* table : Tables)
        runQuery(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool open = openThrowawayDataFile("fuzz_suite_sync");
    if (!open || size == 0)
        return 0;
    const SuiteModule module = (data[0] & 1) ? SuiteModule::BranchStore : SuiteModule::Standard;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (const QByteArray& row : rest.split('\n'))
        if (!row.isEmpty())
            insertRow(uchar(row[0]) % std::size(Tables), row.mid(1).split('|'));
    QSet<qint64> own;
    for (const char* mobile : {"13900000001", "013900000002"}) {
        Contact c;
        c.name = QStringLiteral("自己的");
        c.mobile = QString::fromLatin1(mobile);
        c.origin = 0;
        own.insert(ContactTable::insert(c));
    }
    const std::vector<Contact> before = ContactTable::all();

    SuiteSyncProgress quiet;
    const SuiteSyncResult first = RunSuiteSync(module, quiet);
    const std::vector<Contact> after = ContactTable::all();
    if (!first.succeeded) {
        if (after != before || first.failedSource != SuiteSource::Members || first.errorText.isEmpty())
            std::abort();
        emptyEverything();
        return 0;
    }
    int copies = 0;
    for (const Contact& c : after) {
        own.remove(c.id);
        if (c.deleteMark)
            std::abort();
        if (c.origin.value_or(0) == 0)
            continue;
        ++copies;
        if (!IsMobileNumber(c.mobile) || trimBlanks(c.mobile) != c.mobile)
            std::abort();
    }
    int written = 0;
    for (const SuiteSourceCounts& c : first.sources)
        written += c.written;
    if (!own.isEmpty() || copies > written || first.deleted != 0)
        std::abort();
    const SuiteSyncResult second = RunSuiteSync(module, quiet);
    if (!second.succeeded || second.deleted != 0 || ContactTable::all() != after)
        std::abort();
    emptyEverything();
    return 0;
}
