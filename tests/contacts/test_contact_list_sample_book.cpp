/*
 * Builds a sample contact book in a test environment and checks that its two tables, kcategory for
 * groups and KSMS_lxr for contacts, agree with each other. The first test collects the group paths
 * from the loaded tree and then walks the contact rows against that set, so a contact that names a
 * group outside the tree fails. The second test checks that a book already holding a contact is
 * refused and keeps just that contact.
 */
#include "contacts/group_tree.h"
#include "contacts/sample_book.h"
#include "platform/app_error.h"
#include "store/database.h"
#include "store/pinyin_code.h"
#include "store/text_checks.h"
#include "store/text_utils.h"
#include "support/test_environment.h"

#include <QSet>
#include <QTest>

class TestSampleBook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fillsAnEmptyBookConsistently();
    void refusesABookWithContacts();
};

void TestSampleBook::fillsAnEmptyBookConsistently()
{
    TestEnvironment env;
    const SampleBookSummary summary = makeSampleBook(3000, 7, QStringLiteral("管理员"));
    QCOMPARE(summary.contacts, 3000);
    QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM KSMS_lxr")).toInt(), 3000);

    // Every group path the tree gives, and every group below a parent that exists.
    QSet<QString> paths;
    // A std::function, because the lambda has to call itself by name. Each path is the parent's
    // path plus the upper-cased label and a backslash, so b below a gives A\B\.
    const std::function<void(const GroupNode&, const QString&)> collect = [&](const GroupNode& n,
                                                                              const QString& up) {
        const QString path = up + upperAscii(n.label) + u'\\';
        paths.insert(path);
        for (const GroupNode& child : n.children)
            collect(child, path);
    };
    for (const GroupNode& top : LoadGroupTree())
        collect(top, QString());
    // The set drops repeated paths, so equal counts here and in the table mean that no two groups
    // share a path and no stored group is left out of the tree.
    QCOMPARE(int(paths.size()), summary.groups);
    QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM kcategory")).toInt(), summary.groups);
    // Codes take three digits per level, so a longest code of 15 digits means the sample reaches
    // level five.
    QCOMPARE(queryValue(QStringLiteral("SELECT MAX(LENGTH(Zid)) FROM kcategory")).toInt(), 15);
    QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM kcategory WHERE LENGTH(Zid) > 3 AND "
                                       "Mainid <> SUBSTR(Zid, 1, 3)"))
                 .toInt(),
             0);

    QSet<QString> mobiles;
    int ungrouped = 0, unrecordedBirthdays = 0;
    QSqlQuery q =
        runQuery(QStringLiteral("SELECT name, company, Mobiletel, fltext, cxm, companycxm, birthday, cjr "
                                "FROM KSMS_lxr"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        QVERIFY2(!name.isEmpty(), "every sample contact has a name");
        QCOMPARE(q.value(4).toString(), upperAscii(PinyinCode(name)));
        QCOMPARE(q.value(5).toString(), upperAscii(PinyinCode(q.value(1).toString())));
        QVERIFY2(IsMobileNumber(q.value(2).toString()), qPrintable(q.value(2).toString()));
        mobiles.insert(q.value(2).toString());
        const QString group = q.value(3).toString();
        if (group.isEmpty())
            ++ungrouped;
        else
            QVERIFY2(paths.contains(group), qPrintable(group));
        // NULL and 0 both stand for a birthday that was not recorded.
        if (q.value(6).isNull() || q.value(6).toDouble() == 0)
            ++unrecordedBirthdays;
        QCOMPARE(q.value(7).toString(), QStringLiteral("管理员"));
    }
    // Two contacts with the same number would make the set smaller than 3000.
    QCOMPARE(mobiles.size(), 3000);
    QVERIFY(ungrouped > 0 && ungrouped < 3000);
    QVERIFY(unrecordedBirthdays > 0 && unrecordedBirthdays < 3000);
}

void TestSampleBook::refusesABookWithContacts()
{
    TestEnvironment env;
    runQuery(QStringLiteral("INSERT INTO KSMS_lxr (name) VALUES ('甲')"));
    QVERIFY_THROWS_EXCEPTION(AppError, makeSampleBook(10));
    QCOMPARE(queryValue(QStringLiteral("SELECT COUNT(*) FROM KSMS_lxr")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestSampleBook)
#include "test_contact_list_sample_book.moc"
