#include "contacts/group_edits.h"
#include "contacts/ui/group_picker.h"
#include "contacts/ui/group_tree_window.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
void choose(Tcatekmform& picker, const QString& label)
{
    const QList<QTreeWidgetItem*> found =
        picker.GroupTree->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    picker.GroupTree->setCurrentItem(found.first());
    picker.Button1->click();
}
} // namespace

class TestGroupPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void givesThePathOfTheChosenGroup()
    {
        TestEnvironment env;
        TestModalRunner runner;
        const GroupRow top = addFirstGroup(QStringLiteral("客户"), {});
        addGroupUnder(top.code, QStringLiteral("vip"), {});
        runner.once<Tcatekmform>([](Tcatekmform& picker) {
            QVERIFY(!picker.Button2->isVisibleTo(&picker)); // no group edits while choosing
            choose(picker, QStringLiteral("VIP"));
        });
        QCOMPARE(pickGroupPath(nullptr), std::optional<QString>(QStringLiteral("客户\\VIP\\")));

        // Cancelling chooses nothing, so the caller keeps what it had.
        runner.once<Tcatekmform>([](Tcatekmform& picker) { picker.Button9->click(); });
        QCOMPARE(pickGroupPath(nullptr), std::nullopt);
        QCOMPARE(runner.ran.size(), 2);
    }

    void theImportMayEditGroupsOnTheWay()
    {
        TestEnvironment env;
        TestModalRunner runner;
        addFirstGroup(QStringLiteral("客户"), {});
        runner.once<Tcatekmform>([](Tcatekmform& picker) {
            QCOMPARE(picker.Button1->text(), QStringLiteral("确定&A"));
            QVERIFY(picker.Button2->isVisibleTo(&picker));
            QVERIFY(picker.Button9->isVisibleTo(&picker));
            choose(picker, QStringLiteral("客户"));
        });
        QCOMPARE(pickGroupPath(nullptr, GroupPicking::MayEditGroups),
                 std::optional<QString>(QStringLiteral("客户\\")));
    }
};

QTEST_MAIN(TestGroupPicker)
#include "test_group_picker.moc"
