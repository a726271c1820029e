/*
 * Checks how the text of the search boxes becomes conditions in a ContactFilter, and which
 * contacts those conditions let through. The rows of accepts_data() carry a date, a setup function
 * and a Person; accepts() builds a new filter for that date, runs the setup and compares the
 * answer for the person's row. Today is passed in rather than read from a clock, so the birthday
 * and silence limits can be tested on chosen days. No table or application object is needed, since
 * the contacts exist in memory alone.
 */
#include "contacts/contact_filter.h"
#include "store/ole_date.h"

#include <QTest>

#include <functional>

namespace {
using Setup = std::function<void(ContactFilter&)>;

// A contact that owns its texts; ContactRow only views them.
struct Person {
    QString name, company, mobile, cxm, companycxm, bz, fltext, bm, zw, email, qq;
    std::optional<double> birthday, lastdate;

    // The values are matched to the fields of ContactRow by position, so the order must follow
    // that type. The result points into this Person and must not be used after it is gone.
    ContactRow row() const
    {
        return {name, company, mobile, cxm, companycxm, bz, fltext, bm, zw, email, qq, birthday, lastdate};
    }
};

double day(int y, int m, int d)
{
    return OleDate::fromDate(QDate(y, m, d));
}
// The helpers below fill just the fields a rule looks at. The rest stay empty, so no other field
// can cause a match.
Person named(const QString& name, const QString& cxm = {})
{
    return Person{.name = name, .cxm = cxm};
}
Person company(const QString& company, const QString& code = {})
{
    return Person{.company = company, .companycxm = code};
}
Person inGroup(const QString& path)
{
    return Person{.fltext = path};
}
Person born(std::optional<double> birthday)
{
    return Person{.birthday = birthday};
}
Person lastSent(std::optional<double> lastdate)
{
    return Person{.lastdate = lastdate};
}
} // namespace

// Lets a test table hold functions and Persons as column values, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Person)

class TestContactFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void isAllLetters_data();
    void isAllLetters();
    void boxRules();
    void accepts_data();
    void accepts();
    void clearKeepsTodayAndPickerRule();
    void groupPaths();
};

// A text that consists of Latin letters is treated as a code, anything else as words, so this test
// decides which way a box goes. Outer blanks do not count, but a blank inside makes the text
// words.
void TestContactFilter::isAllLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("capitals") << "ZS" << true;
    QTest::newRow("lower case, blanks around") << " zs\t" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("blank inside") << "Z S" << false;
    QTest::newRow("Chinese and letter") << "张Z" << false;
    QTest::newRow("digit") << "Z1" << false;
    // These are letters in Unicode, but not the plain A to Z that a code is made of.
    QTest::newRow("full-width letter") << "ＺＳ" << false;
}

void TestContactFilter::isAllLetters()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsAllLetters(text), expected);
}

// How each box turns its text into conditions.
void TestContactFilter::boxRules()
{
    // One filter serves the whole test on purpose: each new text must also remove the condition
    // that the previous text left behind.
    ContactFilter f(QDate(2026, 12, 14));
    f.setNameBox(QStringLiteral(" zs "));
    QCOMPARE(f.nameCode(), QStringLiteral("ZS"));
    QVERIFY(f.nameWords().isEmpty());
    // A single Chinese character is enough to make the text words. The code ZS from the step
    // before has to be cleared, or both conditions would apply.
    f.setNameBox(QStringLiteral("张Z"));
    QCOMPARE(f.nameWords(), QStringLiteral("张Z"));
    QVERIFY(f.nameCode().isEmpty());
    // This text counts as an empty box, although it would otherwise be searched as words. The
    // company box has a text of its own for this, tested below.
    f.setNameBox(QStringLiteral("可拼音码"));
    QVERIFY(f.nameWords().isEmpty() && f.nameCode().isEmpty());

    f.setCompanyBox(QStringLiteral("bj"));
    QCOMPARE(f.companyCode(), QStringLiteral("BJ"));
    QVERIFY(f.companyWord1().isEmpty());
    // The first blank after the trimmed start splits the text. What follows loses its outer blanks
    // but keeps the inner one, so a third word stays part of the second.
    f.setCompanyBox(QStringLiteral(" 华信  科技 有限 "));
    QCOMPARE(f.companyWord1(), QStringLiteral("华信"));
    QCOMPARE(f.companyWord2(), QStringLiteral("科技 有限"));
    QVERIFY(f.companyCode().isEmpty());
    f.setCompanyBox(QStringLiteral("华信 ") + QString(150, u'科'));
    QCOMPARE(f.companyWord2(), QString(99, u'科')); // at most 100 characters from the blank on
    f.setCompanyBox(QStringLiteral("输入公司名查询"));
    QVERIFY(f.companyWord1().isEmpty() && f.companyWord2().isEmpty() && f.companyCode().isEmpty());

    // Department and remark text is turned into capitals when it is set, which matters for how
    // accepts() compares it with the stored text.
    f.setDepartmentBox(QStringLiteral(" it部 "));
    QCOMPARE(f.departmentWords(), QStringLiteral("IT部"));
    f.setRemarkBox(QStringLiteral("vip"));
    QCOMPARE(f.remarkWords(), QStringLiteral("VIP"));
    f.setMobileBox(QStringLiteral(" 138 "));
    QCOMPARE(f.mobileWords(), QStringLiteral("138"));

    // The position in the list is the choice and the value is the number of days. Choice 0 gives 0
    // days, which means no condition.
    const int birthdayDays[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 30};
    for (int item = 0; item < 10; ++item) {
        f.setBirthdayChoice(item);
        QCOMPARE(f.birthdayDays(), birthdayDays[item]);
    }
    // The silence list is separate from the birthday list: choice 1 means 5 days here, but 1 day
    // there.
    const int silentDays[] = {0, 5, 10, 15, 20, 25, 30, 35, 100, 300};
    for (int item = 0; item < 10; ++item) {
        f.setSilentChoice(item);
        QCOMPARE(f.silentDays(), silentDays[item]);
    }
}

void TestContactFilter::accepts_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Person>("person");
    QTest::addColumn<bool>("expected");
    const QDate dec14(2026, 12, 14);
    // The setups run later, in accepts(), when this function has returned. They therefore capture
    // their text or number by value.
    auto name = [](QString t) { return Setup([t](ContactFilter& f) { f.setNameBox(t); }); };
    auto comp = [](QString t) { return Setup([t](ContactFilter& f) { f.setCompanyBox(t); }); };
    auto group = [](QString p) { return Setup([p](ContactFilter& f) { f.setGroupPath(p); }); };
    auto birthday = [](int item) { return Setup([item](ContactFilter& f) { f.setBirthdayChoice(item); }); };
    auto silent = [](int item) { return Setup([item](ContactFilter& f) { f.setSilentChoice(item); }); };

    QTest::newRow("empty filter takes everyone") << dec14 << Setup([](ContactFilter&) {}) << Person{} << true;
    QTest::newRow("ZS: code begins with it") << dec14 << name("ZS") << named("张三", "ZS") << true;
    QTest::newRow("ZS: code must begin with it") << dec14 << name("ZS") << named("李张三", "LZS") << false;
    QTest::newRow("ZS: not searched in the name") << dec14 << name("ZS") << named("小ZS", "XZS") << false;
    // The stored code is empty, yet the name itself begins with the typed letters and passes. 小ZS
    // in the row above has them after another character and is refused.
    QTest::newRow("ZS: a name's letters type it") << dec14 << name("ZS") << named("ZS公司", "") << true;
    QTest::newRow("zs typed lower still a code") << dec14 << name("zs") << named("张三", "ZS") << true;
    QTest::newRow("张Z: name contains it") << dec14 << name("张Z") << named("小张Zhi", "XZZ") << true;
    QTest::newRow("张Z: not a code") << dec14 << name("张Z") << named("张志", "ZZ") << false;
    QTest::newRow("name words are case-exact") << dec14 << name("张Z") << named("张zhi", "ZZ") << false;
    // Unlike a name code, which has to match from the start, a company code may match anywhere: BJ
    // is found at the end of ZGBJ.
    QTest::newRow("BJ: company code anywhere") << dec14 << comp("BJ") << company("中国北京", "ZGBJ") << true;
    QTest::newRow("BJ: code absent") << dec14 << comp("BJ") << company("上海", "SH") << false;
    QTest::newRow("two words: both present")
        << dec14 << comp("华信 科技") << company("北京华信电子科技公司") << true;
    QTest::newRow("two words: second missing")
        << dec14 << comp("华信 科技") << company("北京华信电子公司") << false;
    // The second word is "科技 有限" including its blank, and the company contains exactly that piece.
    // In the next row both parts occur, but not next to each other in that form.
    QTest::newRow("third word stays in the second")
        << dec14 << comp("华信 科技 有限") << company("华信科技 有限公司") << true;
    QTest::newRow("third word not split off")
        << dec14 << comp("华信 科技 有限") << company("华信有限科技公司") << false;
    QTest::newRow("capital Latin word matches capitals")
        << dec14 << comp("TCL集团") << company("深圳TCL集团") << true;
    QTest::newRow("capital Latin word misses lower case")
        << dec14 << comp("TCL集团") << company("深圳tcl集团") << false;
    QTest::newRow("company initial text is no condition")
        << dec14 << comp("输入公司名查询") << company("任何") << true;
    QTest::newRow("mobile contains") << dec14
                                     << Setup([](ContactFilter& f) { f.setMobileBox(QStringLiteral("3800")); })
                                     << Person{.mobile = QStringLiteral("13800138000")} << true;
    // The box text has become VIP, while the stored remark is compared as it is. Department and
    // post below are raised on the stored side too, so their case does not matter.
    QTest::newRow("remark stored in lower case never matches")
        << dec14 << Setup([](ContactFilter& f) { f.setRemarkBox(QStringLiteral("vip")); })
        << Person{.bz = QStringLiteral("vip客户")} << false;
    QTest::newRow("remark stored in capitals matches")
        << dec14 << Setup([](ContactFilter& f) { f.setRemarkBox(QStringLiteral("vip")); })
        << Person{.bz = QStringLiteral("VIP客户")} << true;
    QTest::newRow("department folded on both sides")
        << dec14 << Setup([](ContactFilter& f) { f.setDepartmentBox(QStringLiteral("it")); })
        << Person{.bm = QStringLiteral("it部")} << true;
    QTest::newRow("post folded on both sides")
        << dec14 << Setup([](ContactFilter& f) { f.setPostBox(QStringLiteral("ceo")); })
        << Person{.zw = QStringLiteral("Ceo助理")} << true;
    QTest::newRow("post missing") << dec14 << Setup([](ContactFilter& f) { f.setPostBox(QStringLiteral("经理")); })
                                  << Person{.zw = QStringLiteral("会计")} << false;

    // Each path level ends in a backslash. That lets a plain comparison of the beginning tell
    // A\B\C\, which lies below A\B\, from the sibling A\BB\.
    const QString a = QStringLiteral("A\\"), ab = QStringLiteral("A\\B\\");
    QTest::newRow("group itself") << dec14 << group(ab) << inGroup(ab) << true;
    QTest::newRow("group below") << dec14 << group(ab) << inGroup(QStringLiteral("A\\B\\C\\")) << true;
    QTest::newRow("sibling BB is not B") << dec14 << group(ab) << inGroup(QStringLiteral("A\\BB\\")) << false;
    QTest::newRow("parent is not in B") << dec14 << group(ab) << inGroup(a) << false;
    // The path -1 stands for contacts without a group. It matches an empty path and is not
    // compared as the beginning of one.
    QTest::newRow("ungrouped entry takes empty path")
        << dec14 << group(QStringLiteral("-1")) << inGroup({}) << true;
    QTest::newRow("ungrouped entry refuses a path") << dec14 << group(QStringLiteral("-1")) << inGroup(a) << false;
    QTest::newRow("a group refuses the ungrouped") << dec14 << group(a) << inGroup({}) << false;

    // Birthday items: 1 = "1天", 7 = "7天", 9 = "30天".
    const QDate dec30(2026, 12, 30);
    // The birthday is placed in the current year, here 2 January 2026, which lies before 30
    // December 2026. The span does not run on into the next year.
    QTest::newRow("7天 on 30 Dec: 2 Jan already passed this year")
        << dec30 << birthday(7) << born(day(1990, 1, 2)) << false;
    QTest::newRow("7天 on 30 Dec: 31 Dec") << dec30 << birthday(7) << born(day(1990, 12, 31)) << true;
    QTest::newRow("1天: born today") << dec14 << birthday(1) << born(day(1980, 12, 14)) << true;
    QTest::newRow("1天: born tomorrow") << dec14 << birthday(1) << born(day(1980, 12, 15)) << true;
    // "1天" covers today and tomorrow, a distance of 0 or 1 day. The 16th is 2 days away and falls
    // outside.
    QTest::newRow("1天: the day after tomorrow") << dec14 << birthday(1) << born(day(1980, 12, 16)) << false;
    QTest::newRow("1天: yesterday") << dec14 << birthday(1) << born(day(1980, 12, 13)) << false;
    QTest::newRow("time of day is ignored") << dec14 << birthday(1) << born(day(1980, 12, 15) + 0.75) << true;
    QTest::newRow("null birthday") << dec14 << birthday(9) << born(std::nullopt) << false;
    QTest::newRow("placeholder 1899-12-30 counts as unrecorded") << dec14 << birthday(9) << born(0.0) << false;
    // 29,200 days back from 1 June lands about 20 days later in the year, so
    // only the placeholder rule keeps it out of "30天".
    QTest::newRow("exactly 29,200 days back is unrecorded")
        << QDate(2026, 6, 1) << birthday(9) << born(day(2026, 6, 1) - 29200) << false;
    // This is 22 June 1946. Placed in 2026 it lies 21 days after 1 June, within the 30 days, so
    // the contact passes.
    QTest::newRow("29,199 days back is a birthday")
        << QDate(2026, 6, 1) << birthday(9) << born(day(2026, 6, 1) - 29199) << true;
    // 2027 has no 29 February, so the birthday moves to the 28th, one day after today. Moving it
    // to 1 March would make it two days and fail this row.
    QTest::newRow("29 Feb placed on 28 Feb in a common year")
        << QDate(2027, 2, 27) << birthday(1) << born(day(2000, 2, 29)) << true;
    QTest::newRow("29 Feb has passed on 1 Mar")
        << QDate(2027, 3, 1) << birthday(9) << born(day(2000, 2, 29)) << false;
    QTest::newRow("29 Feb in a leap year stays")
        << QDate(2028, 2, 28) << birthday(1) << born(day(2000, 2, 29)) << true;

    // Days without SMS, item 1 = 5 days.
    QTest::newRow("never sent passes") << dec14 << silent(1) << lastSent(std::nullopt) << true;
    QTest::newRow("placeholder last date passes") << dec14 << silent(1) << lastSent(0.0) << true;
    // From the 9th to the 14th is 5 days, and the condition asks for more than 5. The next row,
    // with 6 days, is the first that passes.
    QTest::newRow("sent 5 days ago is within the 5 days")
        << dec14 << silent(1) << lastSent(day(2026, 12, 9) + 0.9) << false;
    QTest::newRow("sent 6 days ago passes") << dec14 << silent(1) << lastSent(day(2026, 12, 8) + 0.9) << true;
    QTest::newRow("sent today") << dec14 << silent(1) << lastSent(day(2026, 12, 14) + 0.1) << false;
    QTest::newRow("300天: sent 301 days ago") << dec14 << silent(9) << lastSent(day(2026, 12, 14) - 301) << true;

    QTest::newRow("e-mail picker refuses without e-mail and QQ")
        << dec14 << Setup([](ContactFilter& f) { f.setRequireEmailOrQq(true); }) << Person{} << false;
    QTest::newRow("e-mail picker takes a QQ number")
        << dec14 << Setup([](ContactFilter& f) { f.setRequireEmailOrQq(true); })
        << Person{.qq = QStringLiteral("10001")} << true;

    // Sets three conditions at once, which must all hold. The two rows below differ in the group
    // path alone, so the refusal can be put down to that one condition.
    const Setup several = [](ContactFilter& f) {
        f.setNameBox(QStringLiteral("ZS"));
        f.setCompanyBox(QStringLiteral("华信"));
        f.setGroupPath(QStringLiteral("客户\\"));
    };
    Person all{.name = QStringLiteral("张三"),
               .company = QStringLiteral("华信"),
               .cxm = QStringLiteral("ZS"),
               .fltext = QStringLiteral("客户\\华北\\")};
    QTest::newRow("every condition holds") << dec14 << several << all << true;
    // The row above holds its own copy of the person, so changing the path here affects only the
    // next row.
    all.fltext = QStringLiteral("供应商\\");
    QTest::newRow("one condition fails") << dec14 << several << all << false;
}

void TestContactFilter::accepts()
{
    QFETCH(QDate, today);
    QFETCH(Setup, setup);
    QFETCH(Person, person);
    QFETCH(bool, expected);
    // A fresh filter for each row keeps conditions from leaking between rows. The person is a
    // local that outlives the call, as its row only views the texts.
    ContactFilter filter(today);
    setup(filter);
    QCOMPARE(AcceptContact(filter, person.row()), expected);
}

// clear() empties the conditions set through the boxes and choices, but keeps the date and the
// e-mail or QQ rule, which belong to the filter's purpose and not to one search.
void TestContactFilter::clearKeepsTodayAndPickerRule()
{
    ContactFilter f(QDate(2026, 12, 30));
    f.setRequireEmailOrQq(true);
    f.setNameBox(QStringLiteral("ZS"));
    f.setBirthdayChoice(7);
    f.clear();
    QVERIFY(f.nameCode().isEmpty());
    QCOMPARE(f.birthdayDays(), 0);
    QCOMPARE(f.today(), QDate(2026, 12, 30));
    // An empty person passes a filter without conditions, so this refusal proves that the e-mail
    // or QQ rule is still on.
    QVERIFY(!f.accepts(Person{}.row()));
}

void TestContactFilter::groupPaths()
{
    // Labels are trimmed, put into capitals and closed with a backslash each, which gives the form
    // that the group comparison expects.
    QCOMPARE(groupPathOfLabels({QStringLiteral("客户"), QStringLiteral("  huabei "), QStringLiteral("重点")}),
             QStringLiteral("客户\\HUABEI\\重点\\"));
    const QString all = QStringLiteral("所有联系人"), none = QStringLiteral("未分组联系人");
    // Turns a tree path into a filter path. The entry for all contacts and an empty path give no
    // condition, the ungrouped entry gives -1, and a real group passes through unchanged.
    QCOMPARE(groupFilterPath(QString(), all, none), QString());
    QCOMPARE(groupFilterPath(all + u'\\', all, none), QString());
    QCOMPARE(groupFilterPath(none + u'\\', all, none), QStringLiteral("-1"));
    QCOMPARE(groupFilterPath(QStringLiteral("客户\\"), all, none), QStringLiteral("客户\\"));
}

QTEST_APPLESS_MAIN(TestContactFilter)
#include "test_contact_filter.moc"
