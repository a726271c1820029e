/*
 * Sends a message whose fields are filled per recipient: it builds each recipient's text, groups
 * equal texts into gateway requests and runs several requests at once while the database record
 * keeps step. sendPersonalMessage drives the rest in a fixed order: checks, pending header,
 * recipient rows, requests, then completion or removal of the record. Pool threads only call the
 * channel and queue an Answer; the calling thread does the record, the counters and the session.
 * Recipients and requests are referred to by index into their vectors, so neither vector may
 * change once requests are built.
 */
#include "sms/personal_send.h"

#include "contacts/contact_book.h"
#include "platform/clock.h"
#include "session/session_state.h"
#include "sms/gateway_client.h"
#include "sms/gateway_protocol.h"
#include "sms/opt_out_list.h"
#include "sms/sms_composer_logic.h"
#include "store/contact_table.h"
#include "store/data_error.h"
#include "store/sent_message_record.h"
#include "store/text_utils.h"

#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <memory>

namespace {
// Recipients go on record this many requests ahead of their request (or
// fewer requests once they hold this many recipients): one transaction, one
// disk flush, for many small requests, so 10,000 one-recipient requests cost
// five flushes; should the program die in the middle, at most these
// few are told as "outcome unknown" beyond those that left.
constexpr int RecordAheadRequests = 2048;
constexpr int RecordAheadRecipients = 2048;
// At most this many refused or oversized recipients are named one a line.
constexpr int NamedAtMost = 20;

SendOutcome refused(SendStop stop, const QString& message, const QString& status)
{
    SendOutcome out;
    out.stop = stop;
    out.message = message;
    out.status = status;
    return out;
}

QString whoOf(const PersonalRecipient& r)
{
    // List rows are recorded as name->company, so only the part before the arrow is shown:
    // "张三->某公司" gives "张三" and the number. A typed number's contact text gets no arrow added; with
    // a blank name the number stands alone.
    const QString name = trimBlanks(r.recordedName.section(QStringLiteral("->"), 0, 0));
    return name.isEmpty() ? r.number : name + u' ' + r.number;
}

// The first recipient's text that breaks a rule, with the recipient named.
struct TextFault {
    QString message;
    QString status;
};

// Reports in a fixed order of kinds: unsendable characters in all texts first, then a word list
// that could not be used, then forbidden words. A bad character in the last text is therefore told
// before a forbidden word in the first. Equal texts are tested once per request, with the first
// member named for the whole group.
std::optional<TextFault> firstTextFault(const std::vector<TextRequest>& requests,
                                        const std::vector<PersonalRecipient>& recipients,
                                        const ForbiddenWordList& forbiddenWords)
{
    for (const TextRequest& request : requests) {
        // requestsByText gives each request at least one member, so front() is valid here and
        // below.
        const QString& who = whoOf(recipients[size_t(request.members.front())]);
        if (const QString bad = unsendableCharacters(request.messageText); !bad.isEmpty())
            return TextFault{QStringLiteral("短信内容含有无法发送的字符：") + bad + QStringLiteral("\r收信人：") +
                                 who + QStringLiteral("\r请删除或替换这些字符后再发送"),
                             SendText::UnsendableStatus};
    }
    if (!forbiddenWords.problem.isEmpty())
        return TextFault{forbiddenWords.problem, SendText::WordListStatus};
    for (const TextRequest& request : requests)
        if (const std::optional<QString> word = firstForbiddenWord(forbiddenWords.words, request.messageText))
            return TextFault{forbiddenWordMessage(*word) + QStringLiteral("\r收信人：") +
                                 whoOf(recipients[size_t(request.members.front())]),
                             forbiddenWordStatus(*word)};
    return std::nullopt;
}

// One request's answer, handed from its thread to the sending one.
struct Answer {
    // Index into the send's request vector; answers arrive in any order, so each has to carry
    // whose it is.
    int request = 0;
    GatewayFields fields;
};
} // namespace

QString PersonalSendText::sentAndUnsent(int sent, int unsent)
{
    return QStringLiteral("已发送%1条，未发送%2条").arg(sent).arg(unsent);
}

GatewayFields DirectRequestChannel::send(const GatewayFields& inputs)
{
    // The client is local to the call, so calls running at once on several threads have only
    // m_endpoint in common. The fields returned are the inputs with the client's changes on top.
    GatewayClient client(m_endpoint);
    client.fields = inputs;
    client.sendRequestOnly();
    return client.fields;
}

int leaveOutOptedOut(std::vector<SendListRow>& rows)
{
    // The empty typed number lets the rows go through the same overload that sendPersonalMessage
    // uses.
    QString noTypedNumber;
    return leaveOutOptedOut(noTypedNumber, rows);
}

std::vector<PersonalValues> personalValuesOf(const std::vector<SendListRow>& list)
{
    std::vector<qint64> ids;
    // Positions in list that belong to the entries of ids. Rows with ids 7, none, 9 give ids {7,
    // 9} and withId {0, 2}, so the second contact found lands in values[2].
    std::vector<size_t> withId;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id) {
            ids.push_back(*list[i].id);
            withId.push_back(i);
        }
    const std::vector<std::optional<ContactTable::ContactLabels>> contacts = ContactTable::labelsOf(ids);
    // Starts with one default value per row; rows without an id or whose contact was not found
    // keep hasContact false, and the result stays parallel to list.
    std::vector<PersonalValues> values(list.size());
    for (size_t k = 0; k < withId.size(); ++k)
        if (const std::optional<ContactTable::ContactLabels>& c = contacts[k])
            values[withId[k]] = PersonalValues{true, c->name, c->company, c->post};
    return values;
}

std::vector<PersonalRecipient> personalRecipients(const ComposerBoxes& boxes, const QString& typedNumber,
                                                  const std::vector<SendListRow>& list,
                                                  const std::vector<PersonalValues>& values,
                                                  const QString& noContactText)
{
    std::vector<PersonalRecipient> out;
    out.reserve(list.size() + 1);
    // Must be built the same way as MessageText builds its first line. sendPersonalMessage
    // compares each text with the header's MessageText, and a difference here would make an
    // unfilled template look like a text of its own.
    const QString signing = trimBlanks(boxes.signature) + trimBlanks(boxes.sender) + u'\r';
    if (!typedNumber.isEmpty())
        out.push_back({typedNumber, trimBlanks(boxes.contactText), boxes.contactText, std::nullopt,
                       signing + personalText(boxes.body, PersonalValues{}, noContactText)});
    for (size_t i = 0; i < list.size(); ++i) {
        const SendListRow& row = list[i];
        const PersonalValues none;
        // A values vector shorter than the list is allowed; the rows beyond its end are filled as
        // if they had no contact.
        const PersonalValues& v = i < values.size() ? values[i] : none;
        out.push_back({row.tel, row.lxr + QStringLiteral("->") + row.company, row.company, row.rowId,
                       signing + personalText(boxes.body, v, noContactText)});
    }
    return out;
}

int longestPersonalCount(const QString& body, const QString& signature, const QString& sender,
                         bool withTypedNumber, const std::vector<PersonalValues>& values,
                         const QString& noContactText)
{
    // MessageText with an empty body gives the signing line and its CR. A two-character signature
    // and a one-character sender make 4; the body "{姓}您好" filled with 欧阳 adds 4, so the count is
    // 8.
    const int signing = int(MessageText(signature, sender, QString()).size());
    qsizetype longest = 0;
    // With neither a typed number nor rows there is still a figure to show, so the body is then
    // counted as a recipient without a contact would get it.
    if (withTypedNumber || values.empty())
        longest = personalText(body, PersonalValues{}, noContactText).size();
    for (const PersonalValues& v : values)
        longest = std::max(longest, personalText(body, v, noContactText).size());
    return signing + int(longest);
}

std::vector<TextRequest> requestsByText(const std::vector<PersonalRecipient>& recipients)
{
    std::vector<TextRequest> requests;
    // Maps a text to its index in requests, not to a pointer, since push_back may move the
    // elements. Texts A, B, A give A with members {0, 2} and B with {1}; the order comes from the
    // vector, because a QHash has none.
    QHash<QString, int> byText;
    byText.reserve(qsizetype(recipients.size()));
    for (int i = 0; i < int(recipients.size()); ++i) {
        const QString& text = recipients[size_t(i)].messageText;
        const auto found = byText.constFind(text);
        if (found != byText.constEnd()) {
            requests[size_t(*found)].members.push_back(i);
            continue;
        }
        byText.insert(text, int(requests.size()));
        requests.push_back({text, {i}});
    }
    return requests;
}

QString overLimitList(const std::vector<PersonalRecipient>& recipients)
{
    QStringList lines;
    int over = 0;
    for (const PersonalRecipient& r : recipients) {
        // Counts UTF-16 units, as the composer's counter does. At a limit of 70 a text of 73 units
        // has an excess of 3, and one of exactly 70 passes.
        const int excess = int(r.messageText.size()) - MessageLimit;
        if (excess <= 0)
            continue;
        // over goes on counting after the naming stops: 25 long texts give 20 named lines and a
        // closing line with the total of 25.
        if (++over <= NamedAtMost)
            lines << whoOf(r) + QStringLiteral("：%1字，超出%2字").arg(r.messageText.size()).arg(excess);
    }
    if (over == 0)
        return {};
    if (over > NamedAtMost)
        lines << QStringLiteral("……共%1位").arg(over);
    return QStringLiteral("以下收信人的短信超过70字，本次没有发送任何短信：\r") + lines.join(u'\r') +
           QStringLiteral("\r请精简短信内容，或缩短字段所填的内容后再发送");
}

SendOutcome sendPersonalMessage(ComposerBoxes& boxes, std::vector<SendListRow> list, const QString& noContactText,
                                const QString& operatorName, const ForbiddenWordList& forbiddenWords,
                                Gateway& gateway, RequestChannel& channel, PersonalSendWatcher* watcher,
                                int parallel)
{
    SessionState& session = currentSession();
    QString typedNumber;
    if (std::optional<SendOutcome> refusal = checkAccountAndRecipients(boxes, list, &typedNumber))
        return *refusal;

    // The contact box may be stale: the record and the gateway name the typed
    // number as the book has it now.
    if (!typedNumber.isEmpty())
        boxes.contactText = foundContactText(typedNumber);
    const std::vector<qint64> dropped = dropRepeatedNumbers(list, typedNumber);
    // Numbers that asked not to be sent to leave before anything is counted.
    const int skipped = leaveOutOptedOut(typedNumber, list);
    // The list has already been shortened at this point, so the refusals of the checks that follow
    // carry the rows taken out and the opt-out count back to the caller.
    const auto withDropped = [&dropped, skipped](SendOutcome out) {
        out.droppedListRows = dropped;
        out.skippedOptOut = skipped;
        return out;
    };
    if (typedNumber.isEmpty() && list.empty())
        return withDropped(refused(SendStop::AllOptedOut, SendText::AllOptedOut, SendText::AllOptedOut));
    const std::vector<PersonalRecipient> recipients =
        personalRecipients(boxes, typedNumber, list, personalValuesOf(list), noContactText);
    // A single text over the limit stops the whole send, before anything is recorded or handed to
    // the channel.
    if (const QString tooLong = overLimitList(recipients); !tooLong.isEmpty())
        return withDropped(refused(SendStop::TooLong, tooLong, ComposerText::TooLongStatus));
    const std::vector<TextRequest> requests = requestsByText(recipients);
    if (const std::optional<TextFault> fault = firstTextFault(requests, recipients, forbiddenWords)) {
        // The kind of fault is known only by its status text, so the two constants compared here
        // must stay different from each other and from any forbidden-word status.
        const SendStop stop = fault->status == SendText::UnsendableStatus ? SendStop::Unsendable
                              : fault->status == SendText::WordListStatus ? SendStop::WordListBroken
                                                                          : SendStop::ForbiddenWord;
        return withDropped(refused(stop, fault->message, fault->status));
    }
    const int total = int(recipients.size());
    // Checked last, with the number of recipients that remain after repeated and opted-out numbers
    // are gone, so the balance is judged against what would really be sent.
    if (std::optional<SendOutcome> refusal = checkSendBalance(boxes, total, gateway))
        return withDropped(*refusal);

    SendOutcome out;
    out.droppedListRows = dropped;
    out.skippedOptOut = skipped;
    boxes.balanceCheckAllowed = false;
    const bool optOutTag = boxes.optOutTag.value_or(optOutTagByDefault(total));

    SentMessageRecord header;
    header.time = Clock::current().now();
    header.operatorName = operatorName;
    // The template with its fields unfilled, which is also what recordedOf compares each
    // recipient's text with.
    header.text = MessageText(boxes.signature, boxes.sender, boxes.body);
    header.stampContacts = true;
    // list.front() is valid when there is no typed number: the case with both empty has already
    // returned as AllOptedOut.
    header.firstNumber = typedNumber.isEmpty() ? list.front().tel : boxes.typedNumber;
    header.firstName = typedNumber.isEmpty() ? trimBlanks(list.front().lxr + u' ' + list.front().company)
                                             : boxes.contactText;
    qint64 key = 0;
    try {
        key = recordPendingMessage(header);
    } catch (const DataError& e) {
        return refused(SendStop::NotRecordable, SendText::NotRecordableStatus + QStringLiteral("\r原因：") + e.text(),
                       SendText::NotRecordableStatus);
    }
    if (watcher && !watcher->headerRecorded(key)) {
        try {
            discardPendingMessage(key);
        } catch (const DataError&) {
        }
        return refused(SendStop::NotRecordable, SendText::NotRecordableStatus, SendText::NotRecordableStatus);
    }
    out.recordKey = key;

    // Keeps a recipient's own text only where it differs from the header's. An empty text in the
    // row therefore stands for the header's text, and a message that fills nothing in is not
    // stored again for each recipient.
    const auto recordedOf = [&](const PersonalRecipient& r) {
        return SentMessageRecord::Recipient{r.number, r.recordedName,
                                            r.messageText == header.text ? QString() : r.messageText};
    };
    // Row ids on record per request; written ahead in runs.
    std::vector<std::vector<qint64>> rowsOf(requests.size());
    // Requests before this index have their rows on record. It moves only after
    // addPendingRecipients has returned, so a failed write leaves it where it was.
    size_t recordedUpTo = 0;
    const auto recordAhead = [&](size_t from) {
        std::vector<SentMessageRecord::Recipient> rows;
        size_t to = from;
        // The rows.empty() test lets a first request through whatever its size; without it a
        // request of 3,000 members would never be recorded. Otherwise requests are taken whole:
        // members of 1500, 500 and 100 give a run of the first two, since 2,100 would pass 2,048.
        while (to < requests.size() && to - from < size_t(RecordAheadRequests) &&
               (rows.empty() || rows.size() + requests[to].members.size() <= size_t(RecordAheadRecipients))) {
            for (const int m : requests[to].members)
                rows.push_back(recordedOf(recipients[size_t(m)]));
            ++to;
        }
        const std::vector<qint64> ids = addPendingRecipients(key, rows);
        // The ids are taken to be in the order of rows, so they are dealt out by member count:
        // requests of 2 and 3 members take ids 0 to 1 and 2 to 4.
        size_t next = 0;
        for (size_t i = from; i < to; ++i) {
            const size_t n = requests[i].members.size();
            rowsOf[i].assign(ids.begin() + qsizetype(next), ids.begin() + qsizetype(next + n));
            next += n;
        }
        recordedUpTo = to;
    };

    // Answers come back on the pool's threads; this thread waits in an event
    // loop (the windows keep painting, the stop button keeps working) and
    // does every write itself, on the one connection.
    QThreadPool pool;
    // At least one thread, matching the limit in the sending loop, so a parallel of zero or less
    // sends one request at a time.
    pool.setMaxThreadCount(std::max(1, parallel));
    QMutex answersLock;
    std::deque<Answer> answers;
    QEventLoop loop;
    QObject wakeTarget;

    int sent = 0;
    // Requests started whose answer has not been handled yet. Only this thread changes it, so it
    // needs no lock.
    int inFlight = 0;
    size_t next = 0;
    // ending stops new requests but still lets those in flight be counted; unknown also keeps the
    // record from being completed or discarded at the end.
    bool ending = false;
    bool unknown = false;
    QString reason;
    // Points into recipients, which is const and outlives the loop. The order is that of the
    // answers, not of the list.
    std::vector<const PersonalRecipient*> accepted;
    Money charge;
    std::optional<GatewayFields> lastAnswer;
    // The first cause is the one kept; answers that fail later, while the last requests drain, do
    // not replace it.
    const auto endWith = [&](const QString& why) {
        if (!ending)
            reason = why;
        ending = true;
    };

    if (watcher)
        watcher->starting(total);
    while (true) {
        // Refills the window up to the limit on each pass. With four allowed and one answer
        // handled, one new request starts. The stop and the recording are both dealt with before
        // next moves, so a request held back by either still counts as never sent.
        while (!ending && inFlight < std::max(1, parallel) && next < requests.size()) {
            if (watcher && watcher->stopRequested()) {
                endWith(PersonalSendText::Stopped);
                break;
            }
            // Recording has to come before the request leaves: a crash after that point then finds
            // the recipients on record as pending instead of finding no trace of them.
            if (next >= recordedUpTo) {
                try {
                    recordAhead(next);
                } catch (const DataError& e) {
                    endWith(SendText::NotRecordableStatus + QStringLiteral("：") + e.text());
                    break;
                }
            }
            const TextRequest& request = requests[next];
            QString receivers;
            for (const int m : request.members)
                receivers += receiverElement(recipients[size_t(m)].number, recipients[size_t(m)].gatewayName);
            GatewayFields inputs;
            inputs.AccountNumber = session.GatewayAccount;
            inputs.AccountPassword = session.GatewayPassword;
            inputs.MessageText = outgoingText(request.messageText, optOutTag);
            inputs.ReceiverList = receivers;
            // Advancing next marks the request as having left; the clean-up after the loop takes
            // back rows from next onward only.
            const int index = int(next++);
            ++inFlight;
            // index and inputs are copied into the task because they end with this pass. The rest
            // is captured by reference, which holds only because waitForDone runs before these
            // locals go.
            pool.start([&channel, &answersLock, &answers, &wakeTarget, &loop, index, inputs] {
                // The request runs outside the lock, so a slow answer does not hold up other
                // threads or the sending one.
                Answer answer{index, channel.send(inputs)};
                {
                    QMutexLocker locker(&answersLock);
                    answers.push_back(std::move(answer));
                }
                // Queued to the thread wakeTarget lives in, so quit() runs there. If the answer
                // comes before loop.exec() is entered, the event waits in the queue and ends the
                // loop as soon as it starts, so no wake-up is lost.
                QMetaObject::invokeMethod(&wakeTarget, [&loop] { loop.quit(); }, Qt::QueuedConnection);
            });
        }
        // The loop above starts at least one request when it may, so nothing in flight means that
        // all requests are answered or that the send has ended.
        if (inFlight == 0)
            break;
        std::deque<Answer> arrived;
        {
            // Swapping takes the whole batch under a short lock, and the database work below runs
            // without it.
            QMutexLocker locker(&answersLock);
            arrived.swap(answers);
        }
        // A wake-up can be left over from an answer taken in an earlier batch. The loop then finds
        // nothing and simply waits again.
        if (arrived.empty()) {
            loop.exec();
            continue;
        }
        for (const Answer& answer : arrived) {
            --inFlight;
            const TextRequest& request = requests[size_t(answer.request)];
            const GatewayFields& f = answer.fields;
            if (f.Succeeded) {
                sent += int(request.members.size());
                for (const int m : request.members)
                    accepted.push_back(&recipients[size_t(m)]);
                // Value is negated on the way in, so charge adds up with the opposite sign to the
                // gateway's; LastSendValue turns the sum back.
                charge = charge + -f.Value;
                // Answers overtake each other; the balance only goes down, so
                // the lowest one told is the newest.
                const bool lower = f.Balance != Money::unknown() &&
                                   (!lastAnswer || lastAnswer->Balance == Money::unknown() ||
                                    f.Balance < lastAnswer->Balance);
                // The first accepted answer is kept even if its balance is unknown. After that
                // only a lower known balance replaces it: 9.70 followed by a late 9.80 leaves
                // 9.70.
                if (!lastAnswer || lower)
                    lastAnswer = f;
                continue;
            }
            // No clear answer means the recipients may have got the message, so their rows stay,
            // unlike those of a refused request.
            if (f.OutcomeUnknown) {
                unknown = true;
                endWith(f.ErrorText);
                continue;
            }
            // Refused: nothing of it was charged, so nothing of it stays on record.
            try {
                removePendingRecipients(rowsOf[size_t(answer.request)]);
            } catch (const DataError&) {
                unknown = true; // the rows stay, the header stays marked: errs on the safe side
            }
            endWith(f.ErrorText);
        }
        if (watcher)
            watcher->progressed(sent, total);
    }
    // inFlight reaches zero once the answers are queued, but a task may still be posting its
    // wake-up. It uses loop and wakeTarget, so the pool has to be idle before this function can
    // return.
    pool.waitForDone();
    // The newest balance and price the gateway told; written once, not per request.
    if (lastAnswer)
        storeGatewayAnswer(boxes, *lastAnswer);

    // The requests that never left take their recipients back off the record.
    std::vector<qint64> neverSent;
    // With rows recorded for five requests and next at 3, the rows of requests 3 and 4 go. When
    // recording itself failed, next equals recordedUpTo and nothing is collected.
    for (size_t i = next; i < recordedUpTo; ++i)
        neverSent.insert(neverSent.end(), rowsOf[i].begin(), rowsOf[i].end());
    try {
        removePendingRecipients(neverSent);
    } catch (const DataError&) {
        unknown = true;
    }

    session.LastSendValue = -charge;
    out.charge = charge;
    out.recipients = sent;
    out.sentCount = sent;
    out.unsentCount = total - sent;
    out.balance = session.SmsBalance;
    out.price = session.SmsPrice;
    // The typed number has no list row and is left out, so only rows the caller can find in its
    // list are named.
    for (const PersonalRecipient* r : accepted)
        if (r->listRow)
            out.sentListRows.push_back(*r->listRow);

    QString recordProblem;
    // With an unknown outcome the header is neither completed nor discarded, so the message stays
    // pending under its key.
    if (!unknown) {
        try {
            if (accepted.empty()) {
                // Nothing was accepted, so the header goes too, and the caller gets no key to a
                // record that no longer exists.
                discardPendingMessage(key);
                out.recordKey.reset();
            } else {
                // The final record is the header plus exactly the accepted recipients, under the
                // time taken before sending, which also dates the contact stamps.
                SentMessageRecord done = header;
                for (const PersonalRecipient* r : accepted)
                    done.recipients.push_back(recordedOf(*r));
                std::vector<qint64> stamped;
                completePendingMessage(key, done, &stamped);
                if (ContactBook* book = ContactBook::current())
                    book->contactsStamped(stamped, done.time.date());
            }
        } catch (const DataError& e) {
            recordProblem = e.text();
        }
    }

    const bool typedSent = !typedNumber.isEmpty() && !accepted.empty() && accepted.front()->number == typedNumber &&
                           !accepted.front()->listRow;
    // The order of these outcomes matters: an unknown result outranks a failed record, which
    // outranks a partial send, so the warning against sending again is not hidden by a milder
    // message.
    if (unknown) {
        out.stop = SendStop::OutcomeUnknown;
        out.message = PersonalSendText::sentAndUnsent(sent, total - sent) + QStringLiteral("\r原因：") + reason +
                      QStringLiteral("\r有短信的发送结果未知：请求已发往电信服务器，但没有收到确定的回答，"
                                     "本次发送在短信记录里标为“结果未知”。\r重发前请先查询余额，以免重复扣费。");
        out.status = SendText::UnknownStatus;
        return out;
    }
    // Only when something was sent: the message says that the texts went out and were charged,
    // which does not hold for a failed discard of an empty record.
    if (!recordProblem.isEmpty() && sent > 0) {
        out.stop = SendStop::NotRecorded;
        out.message = notRecordedMessage(charge, recordProblem);
        out.status = ComposerText::NotRecordedStatus;
        return out;
    }
    if (ending || sent < total) {
        out.stop = SendStop::PartlySent;
        out.message = PersonalSendText::sentAndUnsent(sent, total - sent) + QStringLiteral("\r原因：") + reason +
                      (sent < total ? QStringLiteral("\r未发送的收信人仍留在发送列表中") : QString()) +
                      (skipped > 0 ? u'\r' + skippedOptOutText(skipped) : QString());
        out.status = PersonalSendText::sentAndUnsent(sent, total - sent);
        return out;
    }
    out.stop = SendStop::Sent;
    out.status = ComposerText::Sent;
    if (skipped > 0)
        out.status += QStringLiteral("（") + skippedOptOutText(skipped) + QStringLiteral("）");
    out.offerNewContact = typedSent && isBlank(boxes.contactText);
    out.offerGroup = int(list.size()) > GroupOfferAbove;
    out.clearQuestion = clearRecipientsQuestion(charge, session.SmsPrice, session.SmsBalance);
    if (skipped > 0)
        out.clearQuestion += u'\r' + skippedOptOutText(skipped);
    return out;
}
