#pragma once
#include "store/money.h"

#include <QString>

// The one process-wide record, created empty at start-up and alive until the
// process ends. Read and written only on the user-interface thread.
struct SessionState {
    QString ConnectionString;
    QString Edition; // "连主", "连分", "财务", "POS" or "未定义"
    QString OperatorName;
    QString GatewayAccount;
    QString GatewayPassword;
    Money SmsBalance = Money::unknown();
    Money SmsPrice = Money::unknown();
    Money LastSendValue;
    qint32 ContactCount = 0;

    // Above this many contacts the lists do not load all rows at once.
    static constexpr qint32 LargeBookThreshold = 5000;
};

SessionState& currentSession();
// Back to the empty record of a fresh start (tests).
void resetSession();

// The Edition of a start's first argument (and of qinghe-cli's --edition):
// "ss" 连主, "lsfd" 连分, "cwzd" 财务, "pos" POS; anything else 未定义. The
// comparison is exact: the business suite starts us with these very words.
QString editionFor(const QString& argument);
