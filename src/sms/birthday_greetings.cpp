#include "sms/birthday_greetings.h"

#include "contacts/birthday_list.h"
#include "contacts/contact_filter.h"
#include "platform/clock.h"
#include "store/contact_table.h"
#include "store/data_error.h"
#include "store/greeting_table.h"
#include "store/ole_date.h"
#include "store/phrase_table.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <QHash>
#include <QSet>

namespace {
// Marks the sending as the day's greeting before anything leaves, so that
// a run cut short is still known the next time.
class GreetingMarker final : public PersonalSendWatcher {
public:
    explicit GreetingMarker(double day) : m_day(day) {}
    bool headerRecorded(qint64 key) override
    {
        try {
            GreetingTable::mark(key, m_day);
            return true;
        } catch (const DataError&) {
            return false;
        }
    }
    void starting(int) override {}
    void progressed(int, int) override {}
    bool stopRequested() override { return false; }

private:
    double m_day;
};
} // namespace

QStringList phrasesOfCategory(const QString& category)
{
    QStringList phrases;
    const QString wanted = trimBlanks(category);
    for (const Phrase& p : PhraseTable::all())
        if (trimBlanks(p.fl) == wanted && !isBlank(p.content))
            phrases << trimBlanks(p.content);
    return phrases;
}

BirthdayPlan planBirthdayGreetings(QDate today, int days, const QStringList& phrases, QRandomGenerator& random)
{
    BirthdayPlan plan;
    if (phrases.isEmpty())
        return plan;
    QSet<QString> greeted;
    for (const QString& number : GreetingTable::greetedOn(OleDate::fromDate(today)))
        greeted.insert(mobileNumberKey(number));
    QSet<QString> taken;
    std::vector<SendListRow> rows;
    for (const Contact& c : ContactTable::all()) {
        if (c.deleteMark || !birthdayComesWithin(c.birthday, today, days))
            continue;
        const QString number = trimBlanks(c.mobile);
        if (!IsMobileNumber(number))
            continue;
        const QString key = mobileNumberKey(number);
        if (taken.contains(key))
            continue;
        taken.insert(key);
        if (greeted.contains(key)) {
            ++plan.alreadyGreeted;
            continue;
        }
        rows.push_back({0, c.name, c.company, number, c.id});
    }
    plan.optedOut = leaveOutOptedOut(rows);
    plan.greetings.reserve(rows.size());
    for (SendListRow& row : rows)
        plan.greetings.push_back({std::move(row), phrases.at(qsizetype(random.bounded(quint32(phrases.size()))))});
    return plan;
}

BirthdayRunOutcome sendBirthdayGreetings(const BirthdayPlan& plan, const ComposerBoxes& signing,
                                         const QString& operatorName, const ForbiddenWordList& forbiddenWords,
                                         Gateway& gateway, RequestChannel& channel)
{
    BirthdayRunOutcome run;
    QStringList order;
    QHash<QString, std::vector<SendListRow>> byPhrase;
    for (const BirthdayPlan::Greeting& g : plan.greetings) {
        if (!byPhrase.contains(g.phrase))
            order << g.phrase;
        byPhrase[g.phrase].push_back(g.row);
    }
    GreetingMarker marker(OleDate::fromDate(Clock::current().today()));
    int left = int(plan.greetings.size());
    // One set of boxes for the whole run: each send leaves the balance it
    // was told for the next.
    ComposerBoxes boxes = signing;
    boxes.typedNumber.clear();
    boxes.contactText.clear();
    for (const QString& phrase : order) {
        const std::vector<SendListRow> rows = byPhrase.value(phrase);
        boxes.body = messageBody(QString(phrase).replace(u'\r', u'\n').split(u'\n'));
        const SendOutcome out =
            sendPersonalMessage(boxes, rows, QString(), operatorName, forbiddenWords, gateway, channel, &marker);
        run.sent += out.sentCount;
        run.charge = run.charge + out.charge;
        left -= int(rows.size());
        if (out.stop != SendStop::Sent) {
            run.stop = out.stop;
            run.message = out.message.isEmpty() ? out.status : out.message;
            run.unsent = int(rows.size()) - out.sentCount + left;
            return run;
        }
    }
    return run;
}
