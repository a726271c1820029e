#pragma once
#include <QString>

#include <array>
#include <optional>

// The synchronisation from the business suite 鹿鸣居: every supplier,
// customer, member and employee with a valid mobile number becomes a contact
// whose origin (cate) tells where it came from, and the copies an earlier run
// made that this run did not make again are deleted.

// The four sources in the order a run reads them; each one's value is the
// origin its contacts carry.
enum class SuiteSource : int { Suppliers = 1, Customers = 2, Members = 3, Employees = 4 };
inline constexpr std::array<SuiteSource, 4> SuiteSources = {SuiteSource::Suppliers, SuiteSource::Customers,
                                                            SuiteSource::Members, SuiteSource::Employees};

// The data module that reads the sources: the branch-store edition's
// (TDataModuleLF: KCust without HANDTEL, Hy_cust and Emploee) or every other
// edition's (TDataModule1: KCustomer, KHy_cust, kEmploee).
enum class SuiteModule { Standard, BranchStore };
// "连分" is the branch-store edition; every other Edition the standard one.
SuiteModule suiteModuleFor(const QString& edition);

namespace SuiteSync {
inline const QString StartMessage =
    QStringLiteral("执行该操作后将同步鹿鸣居软件中的客户、供应商、员工、会员到短信通讯录中\r"
                   "注意只同步手机信息合法的资料");
inline const QString ProgressLabel = QStringLiteral("正在将鹿鸣居软件中的客户信息，同步到短信联系人...");
// The source as the operator names it: 供应商, 客户, 会员, 员工.
QString sourceName(SuiteSource source);
// The source's name on the command line: Suppliers, Customers, ...
QString sourceKey(SuiteSource source);
} // namespace SuiteSync

// What the operator sees of each source: its progress box comes up with
// beginSource, its bar (0 to 100) moves with step, and it goes with endSource,
// which comes after a failure too.
class SuiteSyncProgress {
public:
    virtual ~SuiteSyncProgress() = default;
    virtual void beginSource(SuiteSource source) { Q_UNUSED(source) }
    virtual void step() {}
    virtual void endSource() {}
};

struct SuiteSourceCounts {
    int read = 0;    // rows of the source with a phone column not empty
    int written = 0; // contacts written from them (a valid mobile number found)
};

struct SuiteSyncResult {
    bool succeeded = false;
    std::array<SuiteSourceCounts, 4> sources{}; // in SuiteSources order
    int deleted = 0;                            // copies of earlier runs no source made again
    // After a failure: the source that failed (none when the mark or the
    // final delete did) and the operator's message, which names it.
    std::optional<SuiteSource> failedSource;
    QString errorText;

    const SuiteSourceCounts& of(SuiteSource source) const { return sources[std::size_t(source) - 1]; }
};

// The run: mark every synchronised contact (scbj), SyncSuppliers,
// SyncCustomers, SyncMembers, SyncEmployees, then delete the synchronised
// contacts still marked. It is one transaction: when any step fails (a
// missing table or column, a damaged row, a full disk) nothing of it stays,
// the contacts are as they were, and the result says which source failed.
// A contact the operator entered (origin 0) is never deleted. The branch-store
// edition reads its members and employees from the file the busi.ini setting
// names (Settings::suiteDataFile), when it names one.
// The contact book is not told row by row: whoever shows it reads it again
// once the run is done.
SuiteSyncResult RunSuiteSync(SuiteModule module, SuiteSyncProgress& progress);

// How often a source's bar moves: a source of `rows` rows steps after the row
// at which a counter, from 0, exceeds rows / 100 (at least 1), and the counter
// starts over at 1. Gives whether the bar steps after this row.
class SuiteSyncStepper {
public:
    explicit SuiteSyncStepper(qsizetype rows) : m_every(rows / 100 > 0 ? rows / 100 : 1) {}
    bool afterRow()
    {
        if (m_counter > m_every) {
            m_counter = 1;
            return true;
        }
        ++m_counter;
        return false;
    }

private:
    qsizetype m_every;
    qsizetype m_counter = 0;
};
