#include "exchange/suite_sync.h"

#include "contacts/contact_import.h"
#include "exchange/suite_sync_settings.h"
#include "platform/app_error.h"
#include "store/branch_customer_table.h"
#include "store/branch_employee_table.h"
#include "store/branch_member_table.h"
#include "store/contact_table.h"
#include "store/customer_table.h"
#include "store/database.h"
#include "store/member_table.h"
#include "store/operator_table.h"
#include "store/supplier_table.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <memory>

namespace {
// One source row as a contact takes it.
struct SuiteRow {
    QString name;
    QString company;
    QString address;
    QString firstNumber;
    QString secondNumber; // tried when the first is no mobile number
    std::optional<double> birthday;
};

SuiteRow rowOf(const SupplierRow& r)
{
    // A supplier's company is never left empty.
    return {r.name, r.company.isEmpty() ? QStringLiteral(" ") : r.company, r.address, r.tel, r.handtel, {}};
}
SuiteRow rowOf(const CustomerRow& r)
{
    return {r.name, r.company, r.address, r.tel, r.handtel, {}};
}
SuiteRow rowOf(const MemberRow& r)
{
    return {r.name, r.cardKind, r.address, r.tel, {}, r.birthday};
}
SuiteRow rowOf(const EmployeeRow& r)
{
    return {r.name, {}, r.address, r.phone, {}, {}};
}

// What UpsertSyncedContact writes of a contact it finds; the rest of the row
// (group path, remark, desk number, creator, last SMS day...) stays. The
// contact was found by its number, which therefore stays as it is: written
// again, it would cost two index entries per contact.
const QStringList WrittenColumns = {
    QStringLiteral("name"), QStringLiteral("company"),    QStringLiteral("Address"), QStringLiteral("cate"),
    QStringLiteral("cxm"),  QStringLiteral("companycxm"), QStringLiteral("scbj"),    QStringLiteral("private")};
const QStringList WrittenWithBirthday = WrittenColumns + QStringList{QStringLiteral("birthday")};

// The data module of one run: it reads the sources of its edition and writes
// their people into the contact book, in the caller's transaction.
class SuiteDataModule {
public:
    SuiteDataModule(SuiteModule module, SuiteDatabase branchTables, SuiteSyncProgress& progress)
        : m_module(module), m_branchTables(branchTables), m_progress(progress)
    {
        // Each number stands for its first contact: by far the most lookups of
        // a run, answered from memory instead of a statement each.
        for (const ContactKeys& k : ContactTable::allKeys())
            if (!k.mobile.isEmpty() && !m_firstByMobile.contains(k.mobile))
                m_firstByMobile.insert(k.mobile, k.id);
    }

    SuiteSourceCounts SyncSuppliers() { return sync(SuiteSource::Suppliers, SupplierTable::withPhone()); }
    SuiteSourceCounts SyncCustomers()
    {
        return sync(SuiteSource::Customers, m_module == SuiteModule::BranchStore ? BranchCustomerTable::withPhone()
                                                                                 : CustomerTable::withPhone());
    }
    SuiteSourceCounts SyncMembers()
    {
        return sync(SuiteSource::Members, m_module == SuiteModule::BranchStore
                                              ? BranchMemberTable::withPhone(m_branchTables)
                                              : MemberTable::withPhone());
    }
    SuiteSourceCounts SyncEmployees()
    {
        return sync(SuiteSource::Employees, m_module == SuiteModule::BranchStore
                                                ? BranchEmployeeTable::withPhone(m_branchTables)
                                                : OperatorTable::employeesWithPhone());
    }

    SuiteSourceCounts run(SuiteSource source)
    {
        switch (source) {
        case SuiteSource::Suppliers:
            return SyncSuppliers();
        case SuiteSource::Customers:
            return SyncCustomers();
        case SuiteSource::Members:
            return SyncMembers();
        case SuiteSource::Employees:
            return SyncEmployees();
        }
        return {};
    }

private:
    template <typename Row> SuiteSourceCounts sync(SuiteSource source, const std::vector<Row>& rows)
    {
        SuiteSourceCounts counts;
        counts.read = int(rows.size());
        SuiteSyncStepper stepper(qsizetype(rows.size()));
        for (const Row& read : rows) {
            const SuiteRow row = rowOf(read);
            const QString first = trimBlanks(row.firstNumber);
            const QString second = trimBlanks(row.secondNumber);
            if (!first.isEmpty() && IsMobileNumber(first)) {
                UpsertSyncedContact(first, row, source);
                ++counts.written;
            } else if (!second.isEmpty() && IsMobileNumber(second)) {
                UpsertSyncedContact(second, row, source);
                ++counts.written;
            }
            if (stepper.afterRow())
                m_progress.step();
        }
        return counts;
    }

    // The number is written as read (trimmed), a leading 0 kept.
    void UpsertSyncedContact(const QString& number, const SuiteRow& row, SuiteSource origin)
    {
        ContactInput input;
        input.name = row.name;
        input.company = row.company;
        input.mobile = number;
        input.address = row.address;
        input.birthday = row.birthday;
        ContactMarks marks;
        marks.origin = int(origin);
        marks.isPrivate = false;
        marks.deleteMark = false;
        Contact written;
        fillContact(written, input, marks);
        const auto found = m_firstByMobile.constFind(number);
        if (found != m_firstByMobile.constEnd()) {
            written.id = *found;
            m_contacts.update(written, written.birthday ? WrittenWithBirthday : WrittenColumns);
        } else {
            m_firstByMobile.insert(number, m_contacts.insert(written));
        }
    }

    SuiteModule m_module;
    SuiteDatabase m_branchTables;
    SuiteSyncProgress& m_progress;
    QHash<QString, qint64> m_firstByMobile;
    ContactTable::Batch m_contacts;
};

bool isTheDataFile(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(Database::filePath()).canonicalFilePath();
}

QString failureText(const std::optional<SuiteSource>& source, const AppError& error)
{
    const QString step = source ? QStringLiteral("同步鹿鸣居软件中的%1时出错").arg(SuiteSync::sourceName(*source))
                                : QStringLiteral("同步鹿鸣居软件的资料时出错");
    return step + QStringLiteral("，本次同步已取消，通讯录没有任何改动。\r") + error.text();
}
} // namespace

SuiteModule suiteModuleFor(const QString& edition)
{
    return edition == QStringLiteral("连分") ? SuiteModule::BranchStore : SuiteModule::Standard;
}

namespace SuiteSync {
QString sourceName(SuiteSource source)
{
    switch (source) {
    case SuiteSource::Suppliers:
        return QStringLiteral("供应商");
    case SuiteSource::Customers:
        return QStringLiteral("客户");
    case SuiteSource::Members:
        return QStringLiteral("会员");
    case SuiteSource::Employees:
        return QStringLiteral("员工");
    }
    return {};
}

QString sourceKey(SuiteSource source)
{
    switch (source) {
    case SuiteSource::Suppliers:
        return QStringLiteral("Suppliers");
    case SuiteSource::Customers:
        return QStringLiteral("Customers");
    case SuiteSource::Members:
        return QStringLiteral("Members");
    case SuiteSource::Employees:
        return QStringLiteral("Employees");
    }
    return {};
}
} // namespace SuiteSync

SuiteSyncResult RunSuiteSync(SuiteModule module, SuiteSyncProgress& progress)
{
    SuiteSyncResult result;
    std::optional<SuiteSource> current;
    try {
        // The suite's own file is attached before the transaction and let go
        // after it, as the engine wants; its tables are those of the members.
        std::unique_ptr<SqlDialect::AttachedSuiteFile> suiteFile;
        SuiteDatabase branchTables = SuiteDatabase::DataFile;
        if (module == SuiteModule::BranchStore) {
            const QString path = Settings::suiteDataFile();
            // The data file named there too is read as itself: attached a
            // second time, it would hold a read lock its own commit waits for.
            if (!path.isEmpty() && !isTheDataFile(path)) {
                current = SuiteSource::Members;
                suiteFile = std::make_unique<SqlDialect::AttachedSuiteFile>(path);
                branchTables = SuiteDatabase::SuiteFile;
                current.reset();
            }
        }
        const SqlDialect::BulkWriteCache cache(64);
        Transaction transaction;
        ContactTable::markSynchronised();
        SuiteDataModule data(module, branchTables, progress);
        for (const SuiteSource source : SuiteSources) {
            current = source;
            progress.beginSource(source);
            const auto endSource = qScopeGuard([&progress] { progress.endSource(); });
            result.sources[std::size_t(source) - 1] = data.run(source);
        }
        current.reset();
        result.deleted = ContactTable::removeMarkedSynchronised();
        transaction.commit();
    } catch (const AppError& error) {
        result = SuiteSyncResult{};
        result.failedSource = current;
        result.errorText = failureText(current, error);
        return result;
    }
    result.succeeded = true;
    return result;
}
