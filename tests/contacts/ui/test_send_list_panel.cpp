// The send list both composers share: it takes rows by the composer's rule,
// keeps each address once, and fills in one reset however many rows join.
#include "contacts/ui/send_list_panel.h"
#include "store/selection_table.h"
#include "store/send_list_table.h"
#include "support/test_environment.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// An e-mail composer's rule: only an address with "@" joins.
SendListPanel::Rules mailRules(const std::vector<SelectionRow>& picked)
{
    SendListPanel::Rules rules;
    rules.listName = u"邮件发送列表"_s;
    rules.headers = {u"联系人"_s, u"公司"_s, u"Email"_s};
    // Takes the place of the contact picker: it leaves the chosen rows in SelectionTable and
    // returns true, as if accepted. The table is cleared first so that an earlier choice can't
    // join. The rows are captured by value because the rules are used after mailRules has
    // returned.
    rules.pickContacts = [picked](QWidget*) {
        SelectionTable::clear();
        SelectionTable::insertMany(picked);
        return true;
    };
    // Turns picked contacts into offered rows, with the e-mail as the address. Dropping duplicates
    // is left to the panel, so a repeated address passes through here.
    rules.fromPicked = [](const std::vector<SelectionRow>& rows) {
        std::vector<SendListRow> offered;
        for (const SelectionRow& r : rows)
            if (r.email.contains(u'@'))
                offered.push_back({0, r.lxr, r.company, r.email, r.id});
        return offered;
    };
    // These tests add no group members, so this rule offers nothing.
    rules.fromMembers = [](const std::vector<SmsGroupMember>&) { return std::vector<SendListRow>{}; };
    return rules;
}

SelectionRow picked(const QString& name, const QString& email)
{
    SelectionRow r;
    r.lxr = name;
    r.email = email;
    return r;
}
} // namespace

class TestSendListPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void joinsByTheRuleEachAddressOnce()
    {
        TestEnvironment env;
        // Stored before the panel is built, so the panel starts with one row and has an address to
        // compare new ones with.
        SendListTable::insertMany({{0, u"甲"_s, QString(), u"a@qinghe.cn"_s, std::nullopt}});
        std::vector<SelectionRow> rows;
        for (int i = 0; i < 2000; ++i)
            rows.push_back(picked(u"人%1"_s.arg(i), u"p%1@qinghe.cn"_s.arg(i)));
        // Three rows that must not join, each for its own reason: no "@", an address already in
        // the stored list, and an address that occurs earlier in the same batch.
        rows.push_back(picked(u"无邮箱"_s, u"13900000001"_s));
        rows.push_back(picked(u"重复"_s, u"a@qinghe.cn"_s));
        rows.push_back(picked(u"又一次"_s, u"p7@qinghe.cn"_s));
        SendListPanel panel(mailRules(rows), nullptr);
        // The spies are attached after construction, so the panel's first fill isn't counted.
        QSignalSpy inserted(panel.DBGrid1->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(panel.DBGrid1->model(), &QAbstractItemModel::modelReset);
        QVERIFY(panel.addPicked());
        // 2003 rows are picked and 3 of them fall away, which leaves 2000 beside the one already
        // stored. The panel, its count box and the table must agree on 2001.
        QCOMPARE(panel.rows().size(), std::size_t(2001));
        QCOMPARE(panel.Edit9->text(), u"2001"_s);
        QCOMPARE(SendListTable::count(), 2001);
        // One announcement for two thousand rows.
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(panel.DBGrid1->model()->headerData(2, Qt::Horizontal).toString(), u"Email"_s);
        QCOMPARE(panel.DBGrid1->accessibleName(), u"邮件发送列表"_s);
    }

    void deleteAndClear()
    {
        TestEnvironment env;
        SendListTable::insertMany({{0, u"甲"_s, QString(), u"1"_s, std::nullopt},
                                   {0, u"乙"_s, QString(), u"2"_s, std::nullopt},
                                   {0, u"丙"_s, QString(), u"3"_s, std::nullopt}});
        SendListPanel panel(mailRules({}), nullptr);
        QSignalSpy changed(&panel, &SendListPanel::changed);
        QVERIFY(!panel.removeCurrent()); // nothing current: nothing happens
        // Row 1 is the middle of three, so there is a row after it that can take its place.
        panel.DBGrid1->setCurrentIndex(panel.DBGrid1->model()->index(1, 0));
        QVERIFY(panel.removeCurrent());
        QCOMPARE(panel.rows().size(), std::size_t(2));
        QCOMPARE(panel.rows()[1].lxr, u"丙"_s);
        // The next row is current, so Delete can go on.
        QCOMPARE(panel.DBGrid1->currentIndex().row(), 1);
        QCOMPARE(panel.Edit9->text(), u"2"_s);

        // A declined question has to leave the table as it was; the same call goes through once
        // the answer is yes.
        env.prompt.answerQuestion(false);
        QVERIFY(!panel.clearAll(u"你确信要删除全部吗?"_s));
        QCOMPARE(SendListTable::count(), 2);
        env.prompt.answerQuestion(true);
        QVERIFY(panel.clearAll(u"你确信要删除全部吗?"_s));
        QCOMPARE(SendListTable::count(), 0);
        QCOMPARE(panel.Edit9->text(), u"0"_s);
        // One signal for the removed row and one for the accepted clearing. The removal with
        // nothing current and the declined clearing send none.
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_MAIN(TestSendListPanel)
#include "test_send_list_panel.moc"
