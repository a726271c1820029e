#pragma once
#include "sms/personal_send.h"
#include "store/send_list_table.h"

#include <QDate>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The daily birthday greeting: the contacts whose birthday falls today (or
// within the next days), each sent a phrase of a category with its fields
// filled, once a day whatever the number of runs.

// The phrases filed under the category (trimmed, as the phrase list shows it).
QStringList phrasesOfCategory(const QString& category);

struct BirthdayPlan {
    struct Greeting {
        SendListRow row; // the contact as a send-list row (no rowId)
        QString phrase;
    };
    std::vector<Greeting> greetings;
    int alreadyGreeted = 0; // greeted today by an earlier run
    int optedOut = 0;
};

// Who gets which phrase: each contact with a birthday in range and a mobile
// number, each number once, not greeted today yet, not opted out; a phrase
// drawn at random for each.
BirthdayPlan planBirthdayGreetings(QDate today, int days, const QStringList& phrases, QRandomGenerator& random);

struct BirthdayRunOutcome {
    int sent = 0;
    int unsent = 0;
    Money charge;
    SendStop stop = SendStop::Sent; // the first outcome that was not Sent, else Sent
    QString message;                // why it stopped there
};

// Sends the plan: one personal send per phrase, each sending marked as the
// day's greeting before its first request leaves. Stops at the first sending
// that did not go through whole.
BirthdayRunOutcome sendBirthdayGreetings(const BirthdayPlan& plan, const ComposerBoxes& signing,
                                         const QString& operatorName, const ForbiddenWordList& forbiddenWords,
                                         Gateway& gateway, RequestChannel& channel);
