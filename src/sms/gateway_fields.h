#pragma once
#include "store/money.h"

#include <QString>

// Inputs and outputs of one gateway operation. Texts are QString here; they
// become GBK bytes only inside the request.
struct GatewayFields {
    QString AccountNumber;
    QString AccountPassword; // the old password in a change
    QString NewPassword;
    QString MessageText;
    QString ReceiverList; // RECEIVER elements, see receiverElement()
    QString HolderName;
    QString HolderUnit;
    QString HolderRemark; // at registration: the referrer's mobile number
    bool ReplaceBook = false;

    bool Succeeded = false;
    // The request left, but no answer said what became of it (a cut
    // connection, a wait that ran out or was cancelled, an answer that could
    // not be read): a send may have been charged. Succeeded is false.
    bool OutcomeUnknown = false;
    QString ErrorText;
    QString AnswerText;
    Money Value;
    Money Balance = Money::unknown();
    Money Price = Money::unknown();
    QString VersionText;
};
