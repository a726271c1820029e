/*
 * Sendings are written to a data file and read back to check what the history shows for an
 * operator, a kind of message, a span of days and a keyword. HistoryFixture stores four of them
 * through record(), and the model tests load these into a HistoryListModel and compare the rows in
 * order, newest first. The date format override is global state, set before and cleared after each
 * test. The remaining tests check the rules for splitting a recorded name and for cutting a text
 * that is sent again, and need no stored rows.
 */
#include "platform/locale_formats.h"
#include "history/history_list_model.h"
#include "sms/sms_history.h"
#include "store/database.h"
#include "store/sent_message_record.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
const QString Operator = QStringLiteral("张三");

// The first number fills the header, while all numbers become recipient rows without a name.
// value(0) gives an empty string for an empty list where an index would be out of range.
qint64 record(const QDateTime& time, const QString& text, const QStringList& numbers,
              const QString& operatorName = Operator)
{
    SentMessageRecord r;
    r.time = time;
    r.operatorName = operatorName;
    r.firstNumber = numbers.value(0);
    r.firstName = QStringLiteral("收信人");
    r.text = text;
    for (const QString& n : numbers)
        r.recipients.push_back({n, QString()});
    // An @ in the first number marks an e-mail, for which no contact is stamped.
    r.stampContacts = !numbers.value(0).contains(u'@');
    return recordSentMessage(r);
}

// The texts of the rows shown, in order.
QStringList shownTexts(const HistoryListModel& model)
{
    QStringList texts;
    // Stays below shownCount() because rowAt() yields nothing past the last shown row, and its
    // result is dereferenced here.
    for (int i = 0; i < model.shownCount(); ++i)
        texts << model.rowAt(i)->text;
    return texts;
}

// A week of sendings: SMS in capitals and Chinese, an e-mail with the same
// word, another operator's SMS.
struct HistoryFixture : TestEnvironment {
    HistoryFixture()
    {
        const QDate today = clock.today();
        record(QDateTime(today, QTime(9, 0)), QStringLiteral("Meeting at NINE\r明天开会"), {"13800000001"});
        record(QDateTime(today.addDays(-1), QTime(9, 0)), QStringLiteral("生日快乐"),
               {"13800000001", "13800000002", "13800000003"});
        record(QDateTime(today.addDays(-2), QTime(9, 0)), QStringLiteral("meeting minutes"), {"a@example.cn"});
        record(QDateTime(today.addDays(-3), QTime(9, 0)), QStringLiteral("MEETING elsewhere"), {"13800000009"},
               QStringLiteral("李四"));
    }
    // Counted back from the fixture's clock, so the recorded days stay inside the range whatever
    // the real date is.
    DateRange range() const { return recentDaysRange(clock.today()); }
};
} // namespace

class TestSmsHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy-MM-dd")); }
    void cleanup() { LocaleFormats::overrideShortDateFormat({}); }

    void keywordFilter_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("texts");
        const QString nine = QStringLiteral("Meeting at NINE\r明天开会");
        const QString birthday = QStringLiteral("生日快乐");
        // clang-format off
        QTest::newRow("no keyword")            << ""            << QStringList{nine, birthday};
        // A keyword of blanks and tabs counts as none and hides nothing.
        QTest::newRow("all blanks")            << "  \t "       << QStringList{nine, birthday};
        // The blanks around the word are trimmed before matching; kept, " nine " would miss NINE,
        // which is followed by a CR.
        QTest::newRow("lower case finds caps") << " nine "      << QStringList{nine};
        QTest::newRow("mixed case")            << "MeEtInG"     << QStringList{nine};
        QTest::newRow("Chinese")               << "开会"        << QStringList{nine};
        QTest::newRow("Chinese, other word")   << "生日"        << QStringList{birthday};
        QTest::newRow("nothing matches")       << "xyz"         << QStringList{};
        // The e-mail says "meeting" too, and another operator's SMS: neither shows.
        // clang-format on
    }
    void keywordFilter()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, texts);
        HistoryFixture env;
        HistoryListModel model(HistoryListModel::Kind::Sms);
        model.load(Operator, env.range(), keyword);
        QCOMPARE(shownTexts(model), texts);
        // The same keyword given after loading filters alike.
        model.load(Operator, env.range(), QString());
        model.applyKeyword(keyword);
        QCOMPARE(shownTexts(model), texts);
    }

    void eachHistoryKeepsItsOwnKind()
    {
        HistoryFixture env;
        HistoryListModel mails(HistoryListModel::Kind::Email);
        mails.load(Operator, env.range(), QStringLiteral("meeting"));
        QCOMPARE(shownTexts(mails), QStringList{QStringLiteral("meeting minutes")});
        QCOMPARE(mails.headerData(HistoryListModel::NumberColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Email"));
        HistoryListModel sms(HistoryListModel::Kind::Sms);
        sms.load(Operator, env.range(), QString());
        QCOMPARE(sms.headerData(HistoryListModel::NumberColumn, Qt::Horizontal).toString(),
                 QStringLiteral("手机"));
        // Four sendings are stored; the e-mail and the other operator's SMS drop out, leaving 2.
        QCOMPARE(sms.loadedCount(), 2);
    }

    void gridTextsAndTheFooterSum()
    {
        HistoryFixture env;
        HistoryListModel model(HistoryListModel::Kind::Sms);
        model.load(Operator, env.range(), QString());
        // Today's message went to one number and yesterday's to three, so the sum counts
        // recipients, not rows.
        QCOMPARE(model.recipientSum(), 4);
        QCOMPARE(HistoryListModel::sumText(4), QStringLiteral("4"));
        QCOMPARE(HistoryListModel::sumText(0), QString()); // "######" shows nothing for 0
        const auto cell = [&](int row, int column) { return model.index(row, column).data().toString(); };
        // The grid cell shows a blank where the text has a CR, while rowAt() still returns the
        // text with the CR.
        QCOMPARE(cell(0, HistoryListModel::ContentColumn), QStringLiteral("Meeting at NINE 明天开会"));
        // Today in the test environment is 2026-12-14; moving that clock means changing this text.
        QCOMPARE(cell(0, HistoryListModel::DateColumn), QStringLiteral("2026-12-14 09:00:00"));
        QCOMPARE(cell(1, HistoryListModel::NameColumn), QStringLiteral("收信人"));
        QCOMPARE(cell(1, HistoryListModel::NumberColumn), QStringLiteral("13800000001"));
        QCOMPARE(cell(1, HistoryListModel::CountColumn), QStringLiteral("3"));
        model.applyKeyword(QStringLiteral("生日"));
        // The sum follows the filter: the birthday row alone has 3 recipients, and there is no
        // second row any more.
        QCOMPARE(model.recipientSum(), 3);
        QVERIFY(!model.rowAt(1));
    }

    void aTextTheCipherCannotReadShowsAsStored()
    {
        HistoryFixture env;
        // The first row written (today's) was stored by something that did not encipher it.
        runQuery(QStringLiteral(
            "UPDATE KSMS_F SET CONTENT = 'plain text' WHERE sauto = (SELECT MIN(sauto) FROM KSMS_F)"));
        HistoryListModel model(HistoryListModel::Kind::Sms);
        model.load(Operator, env.range(), QString());
        // A failed decipherment falls back to the stored text for that row and leaves the next one
        // unaffected.
        QCOMPARE(model.rowAt(0)->text, QStringLiteral("plain text"));
        QCOMPARE(model.rowAt(1)->text, QStringLiteral("生日快乐"));
        QCOMPARE(shownText(QString()), QString());
    }

    void recipientNameSplitsIntoNameAndCompany_data()
    {
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("company");
        // clang-format off
        QTest::newRow("chosen contact")  << "王五->青禾公司" << "王五" << "青禾公司";
        QTest::newRow("no company")      << "王五->"         << "王五" << "";
        // Without an arrow the whole text, trimmed, is the name.
        QTest::newRow("typed number")    << " 王五 "         << "王五" << "";
        QTest::newRow("nameless")        << "->青禾公司"     << ""     << "青禾公司";
        QTest::newRow("nothing")         << ""               << ""     << "";
        // clang-format on
    }
    void recipientNameSplitsIntoNameAndCompany()
    {
        QFETCH(QString, recorded);
        QFETCH(QString, name);
        QFETCH(QString, company);
        const RecipientName split = splitRecipientName(recorded);
        QCOMPARE(split.name, name);
        QCOMPARE(split.company, company);
    }

    void resendCut_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("resent");
        // clang-format off
        QTest::newRow("quoted part goes")  << "青禾张三\r明天开会\r>上次的话" << "青禾张三\r明天开会\r";
        // The cut falls at the first CR directly followed by >, and the CR itself stays: a, CR,
        // >b, CR, >c becomes a and CR.
        QTest::newRow("first pair cuts")   << "a\r>b\r>c"                    << "a\r";
        QTest::newRow("no pair")           << "青禾张三\r明天开会"            << "青禾张三\r明天开会";
        // The LF stands between CR and >, so this is no pair and nothing is cut.
        QTest::newRow("CR LF then >")      << "a\r\n>b"                      << "a\r\n>b";
        QTest::newRow("> without CR")      << "a>b"                          << "a>b";
        QTest::newRow("pair at the start") << "\r>b"                         << "\r";
        QTest::newRow("empty")             << ""                             << "";
        // clang-format on
    }
    void resendCut()
    {
        QFETCH(QString, stored);
        QFETCH(QString, resent);
        QCOMPARE(resendText(stored), resent);
    }

    void resendPresetCutsTheText()
    {
        const ComposerPreset preset = resendPreset(QStringLiteral("a\r>b"), Operator);
        QCOMPARE(preset.text, QStringLiteral("a\r"));
        QCOMPARE(preset.sendingOperator, Operator);
    }

    void numberHistoryIsDeciphered()
    {
        HistoryFixture env;
        const std::vector<NumberHistoryRow> rows = loadNumberHistory(QStringLiteral("13800000001"), Operator);
        // The number received today's and yesterday's message, and the newer one comes first.
        // Being one of three recipients is enough to be found.
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].text, QStringLiteral("Meeting at NINE\r明天开会"));
        QCOMPARE(rows[1].time, QDateTime(env.clock.today().addDays(-1), QTime(9, 0)));
        QVERIFY(loadNumberHistory(QStringLiteral("13800000009"), Operator).empty()); // another operator's
    }
};

QTEST_GUILESS_MAIN(TestSmsHistory)
#include "test_sms_history.moc"
