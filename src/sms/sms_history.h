#pragma once
#include "history/sent_history.h"

#include <QString>

// What the SMS history hands the composer when a message is sent again.

// A re-sent text starts over from its first line: when a CR is followed by
// ">", everything after that CR goes (the CR stays).
QString resendText(const QString& text);

// What the history hands the SMS composer for a re-send. The signature and
// sender boxes keep what the composer remembers: a re-send is signed as any
// other message.
struct ComposerPreset {
    QString text;            // the stored text, cut; the composer drops its signing line
    QString sendingOperator; // recorded as the sender
};
ComposerPreset resendPreset(const QString& storedText, const QString& operatorName);

