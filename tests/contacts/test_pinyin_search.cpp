// The name-code and company-code boxes find a contact by any reading of its
// characters, by its surname's reading and by full pinyin, as a phone's
// contact search does; the stored codes stay what they were.
#include "contacts/contact_filter.h"
#include "contacts/pinyin_match.h"
#include "store/pinyin_code.h"
#include "store/text_utils.h"

#include <QTest>

namespace {
enum class Box { Name, Company };

// A contact as the editor stores it: the codes from the texts, folded.
struct Stored {
    QString name, company, cxm, companycxm;
    ContactRow row() const { return {name, company, {}, cxm, companycxm, {}, {}, {}, {}, {}, {}, {}, {}}; }
};

Stored storedName(const QString& name)
{
    return {name, {}, upperAscii(PinyinCode(name)), {}};
}
Stored storedCompany(const QString& company)
{
    return {{}, company, {}, upperAscii(PinyinCode(company))};
}

bool finds(Box box, const Stored& contact, const QString& typed)
{
    ContactFilter filter(QDate(2026, 12, 15));
    if (box == Box::Name)
        filter.setNameBox(typed);
    else
        filter.setCompanyBox(typed);
    return filter.accepts(contact.row());
}
} // namespace

Q_DECLARE_METATYPE(Box)

class TestPinyinSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesAndTheirCodes_data();
    void namesAndTheirCodes();
    void aCodeStoredEarlierStillFinds();
    void lettersLongerThanAnyNameFindNothing();
};

void TestPinyinSearch::namesAndTheirCodes_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // the code written to the data file
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    const auto row = [](const char* tag, Box box, const char16_t* text, const char* stored, const char* typed,
                        bool found) {
        QTest::newRow(tag) << box << QString::fromUtf16(text) << QString::fromLatin1(stored)
                           << QString::fromLatin1(typed) << found;
    };
    const Box N = Box::Name, C = Box::Company;
    // clang-format off
    // Characters beyond GB2312 and beyond GBK
    row("王喆 WZ",                N, u"王喆",     "WZ",   "WZ",            true);
    row("李堃 LK",                N, u"李堃",     "LK",   "LK",            true);
    row("张赟 ZY",                N, u"张赟",     "ZY",   "ZY",            true);
    row("陈玥 CY",                N, u"陈玥",     "CY",   "CY",            true);
    row("刘垚 LY",                N, u"刘垚",     "LY",   "LY",            true);
    row("𠮷野 JY",                N, u"𠮷野",     "JY",   "JY",            true);
    row("𠮷野 jiye",              N, u"𠮷野",     "JY",   "jiye",          true);
    // Every reading, the first one stored
    row("重庆 ZQ",                N, u"重庆",     "ZQ",   "ZQ",            true);
    row("重庆 CQ",                N, u"重庆",     "ZQ",   "CQ",            true);
    row("重庆 chongqing",         N, u"重庆",     "ZQ",   "chongqing",     true);
    row("长城 CC",                N, u"长城",     "CC",   "CC",            true);
    row("长城 ZC",                N, u"长城",     "CC",   "ZC",            true);
    row("银行 YX",                C, u"银行",     "YX",   "YX",            true);
    row("银行 YH",                C, u"银行",     "YX",   "YH",            true);
    row("银行 yinhang",           C, u"银行",     "YX",   "yinhang",       true);
    // Surnames read as surnames
    row("单田芳 DTF",             N, u"单田芳",   "DTF",  "DTF",           true);
    row("单田芳 STF",             N, u"单田芳",   "DTF",  "STF",           true);
    row("单田芳 shantianfang",    N, u"单田芳",   "DTF",  "shantianfang",  true);
    row("曾国藩 ZGF",             N, u"曾国藩",   "CGF",  "ZGF",           true);
    row("尉迟恭 YCG",             N, u"尉迟恭",   "WCG",  "YCG",           true);
    row("单 as SHAN in a company", C, u"单位",   "DW",   "SW",            true);
    // Full pinyin, each syllable whole or by its leading letters, from the start
    row("张三 zhangsan",          N, u"张三",     "ZS",   "zhangsan",      true);
    row("张三 zhangs",            N, u"张三",     "ZS",   "zhangs",        true);
    row("张三 zhsan",             N, u"张三",     "ZS",   "zhsan",         true);
    row("张三 zs",                N, u"张三",     "ZS",   "zs",            true);
    row("张三 zhang",             N, u"张三",     "ZS",   "zhang",         true);
    row("张三 not zhangsi",       N, u"张三",     "ZS",   "zhangsi",       false);
    row("张三 not sz",            N, u"张三",     "ZS",   "sz",            false);
    row("张三 not from within",   N, u"张三",     "ZS",   "san",           false);
    row("张三 not longer",        N, u"张三",     "ZS",   "zhangsanfeng",  false);
    row("张三 not skipping",      N, u"张三",     "ZS",   "zhangan",       false);
    row("西安 xian",              N, u"西安",     "XA",   "xian",          true);
    row("先 xian",                N, u"先",       "X",    "xian",          true);
    row("西安 xia",               N, u"西安",     "XA",   "xia",           true);
    row("先 not xiana",           N, u"先",       "X",    "xiana",         false);
    // Companies: codes and pinyin anywhere, as the company code is found
    row("company code inside",    C, u"北京科技有限公司", "BJKJYX", "KJ",  true);
    row("company pinyin inside",  C, u"北京科技有限公司", "BJKJYX", "keji", true);
    row("company beyond six",     C, u"北京科技有限公司", "BJKJYX", "gongsi", true);
    row("company initials beyond six", C, u"北京科技有限公司", "BJKJYX", "GS", true);
    row("company not crossing",   C, u"北京科技有限公司", "BJKJYX", "jingji", false);
    // ASCII as it stands, blanks and characters without a reading passed over
    row("mixed ASCII TOMZ",       N, u"Tom张",    "TOMZ", "TOMZ",          true);
    row("mixed ASCII tomzhang",   N, u"Tom张",    "TOMZ", "tomzhang",      true);
    row("mixed ASCII not tz",     N, u"Tom张",    "TOMZ", "tz",            false);
    row("ASCII blank passed",     N, u"A B",      "A B",  "AB",            true);
    row("digit not typed",        N, u"3号楼",    "3HL",  "HL",            false);
    row("no reading adds nothing", N, u"王☆喆",   "WZ",   "WZ",            true);
    row("no reading in pinyin",   N, u"王☆喆",    "WZ",   "wangzhe",       true);
    // The described binding rows keep their codes
    row("朴 P",                   N, u"朴",       "P",    "P",             true);
    row("朴 piao",                N, u"朴",       "P",    "piao",          true);
    row("磅 B",                   N, u"磅",       "B",    "B",             true);
    row("磅 pang",                N, u"磅",       "B",    "pang",          true);
    row("说 SHUO first",          N, u"说",       "S",    "shuo",          true);
    row("说 also SHUI",           N, u"说",       "S",    "shui",          true);
    row("北京市东城区公司 six",   C, u"北京市东城区公司", "BJSDCQ", "BJSDCQ", true);
    // clang-format on
}

void TestPinyinSearch::namesAndTheirCodes()
{
    QFETCH(Box, box);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, found);
    const Stored contact = box == Box::Name ? storedName(text) : storedCompany(text);
    QCOMPARE(box == Box::Name ? contact.cxm : contact.companycxm, stored);
    QCOMPARE(finds(box, contact, typed), found);
}

void TestPinyinSearch::aCodeStoredEarlierStillFinds()
{
    // A data file written by an older program may hold a code the dictionary
    // no longer gives; the stored code is searched as it is.
    Stored old = storedName(QStringLiteral("王喆"));
    old.cxm = QStringLiteral("W");
    QVERIFY(finds(Box::Name, old, QStringLiteral("W")));
    QVERIFY(finds(Box::Name, old, QStringLiteral("WZ")));
    old.cxm = QStringLiteral("QQ");
    QVERIFY(finds(Box::Name, old, QStringLiteral("QQ")));
    QVERIFY(!finds(Box::Name, old, QStringLiteral("QW")));
}

void TestPinyinSearch::lettersLongerThanAnyNameFindNothing()
{
    const QString letters(200, u'A');
    QVERIFY(!PinyinMatch(letters).isUsable());
    Stored a = storedName(QString(70, u'A'));
    QVERIFY(!finds(Box::Name, a, letters)); // the stored code holds only six
    QVERIFY(!PinyinMatch(QStringLiteral("A1")).isUsable());
}

QTEST_GUILESS_MAIN(TestPinyinSearch)
#include "test_pinyin_search.moc"
