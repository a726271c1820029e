#pragma once
#include "contacts/contact_import.h"
#include "sms/gateway.h"
#include "store/money.h"

#include <QString>
#include <QStringList>

// The gateway's online copy of the address book, billed per transfer: the
// upload (replacing the copy or adding to it) and the download with its
// import. The window and the command line run the same steps; their
// gateways differ in how an operation is shown and how they wait. Each
// operation's status goes away before the next step, except a download's,
// which stays until its records are stored and the import begins.

// What the operator sees of a long import.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    virtual void begin(const QString& title) { Q_UNUSED(title) }
    virtual void step() {}
    virtual void end() {}
};

namespace NetworkBook {
inline constexpr int PauseBeforeTransferMs = 2000;
inline constexpr int PauseBeforeImportMs = 1500;
inline const QString ImportTitle = QStringLiteral("正在导入数据，请稍候...");
} // namespace NetworkBook

struct TransferResult {
    // The transfer itself succeeded and was paid for (a download's records
    // may still have failed to import: importFailed).
    bool transferred = false;
    // What the operator is told, in order.
    QStringList messages;
    // Why nothing was transferred (a refusal or the gateway's reason), or,
    // with importFailed, why a download that was paid for was not imported.
    QString errorText;
    Money balance = Money::unknown();
    Money fee = Money::unknown(); // what the transfer cost, a positive amount
    BookImportCounts counts;
    bool importFailed = false;
};

// The session's gateway account (currentSession().GatewayAccount and
// GatewayPassword) sends; every answer of the gateway refreshes
// currentSession().SmsBalance and the recorded balance, price and fee.
TransferResult uploadNetworkBook(Gateway& gateway, bool replace);
// The downloaded contacts become the operator's (creator operatorName). Once
// the gateway has charged, balance and fee are recorded before the records are
// stored and imported; a failure after that is importFailed, its errorText
// saying that the fee was paid.
TransferResult downloadNetworkBook(Gateway& gateway, const QString& operatorName, ImportProgress& progress);

// The import of a download's records, staged in sms_chose (importStagedContacts):
// they become public contacts of the operator.
BookImportCounts importDownloadedBook(const QString& operatorName, const std::function<void()>& stepProgress = {});
