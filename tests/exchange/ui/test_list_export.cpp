#include "app/settings.h"
#include "app/ui/main_window.h"
#include "app/ui/module_links.h"
#include "contacts/contact_list_model.h"
#include "contacts/ui/sms_group_manager.h"
#include "exchange/contact_export.h"
#include "exchange/ui/import_hub_window.h"
#include "exchange/ui/list_export.h"
#include "platform/locale_formats.h"
#include "session/session_state.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/ole_date.h"
#include "store/sms_group_member_table.h"
#include "store/sms_group_table.h"
#include "support/sheet_readback.h"
#include "support/test_environment.h"
#include "support/ui/test_modal_runner.h"
#include "support/ui/widget_lookup.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {
struct BookEnvironment : TestEnvironment {
    BookEnvironment()
    {
        currentSession().GatewayAccount = QStringLiteral("8001");
        Settings::setLastUpdateCheck(clock.today());
        LocaleFormats::overrideShortDateFormat(QStringLiteral("yyyy-MM-dd"));
    }
    ~BookEnvironment() { LocaleFormats::overrideShortDateFormat({}); }
};

void addGroup(const QString& code, const QString& text)
{
    runQuery(QStringLiteral("INSERT INTO kcategory (text, Mainid, Subid, Subsubid, Zid) VALUES (?, ?, ?, ?, ?)"),
             {text, code.left(3), code.left(6), code.left(9), code});
}

qint64 addContact(const QString& name, const QString& mobile, const QString& group, double mark)
{
    Contact c;
    c.name = name;
    c.company = name + QStringLiteral("公司");
    c.mobile = mobile;
    c.groupPath = group;
    c.changeMark = mark;
    c.qq = QStringLiteral("10001");
    c.email = QStringLiteral("a@b.cn");
    c.birthday = OleDate::fromDate(QDate(1990, 3, 4));
    return ContactTable::insert(c);
}

QTreeWidgetItem* entryNamed(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Names (column 0) of the contact rows of an exported sheet.
QStringList exportedNames(const XlsReadBack& sheet)
{
    QStringList names;
    for (qsizetype r = 2; r < sheet.rows.size(); ++r)
        names << sheet.rows[r][0].toString();
    return names;
}
} // namespace

class TestListExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mainListExportsSelectionElseFilteredRowsInListOrder();
    void failureLeavesTheListAsItWas();
    void importHubExportsTheList();
    void groupWindowExportsItsMembers();
    void tooLongForXlsUnlessXlsx();
};

void TestListExport::mainListExportsSelectionElseFilteredRowsInListOrder()
{
    BookEnvironment env;
    addGroup(QStringLiteral("001"), QStringLiteral("客户"));
    addGroup(QStringLiteral("001001"), QStringLiteral("北京"));
    addContact(QStringLiteral("甲"), QStringLiteral("13800000001"), QStringLiteral("客户\\北京\\"), 46000.25);
    addContact(QStringLiteral("乙"), QStringLiteral("13800000002"), QStringLiteral("客户\\北京\\"), 46001.5);
    addContact(QStringLiteral("丙"), QStringLiteral("13800000003"), QStringLiteral("客户\\"), 46002.75);
    addContact(QStringLiteral("丁"), QStringLiteral("13800000004"), QStringLiteral("客户\\北京\\"), 46003.125);
    addContact(QStringLiteral("戊"), QStringLiteral("13800000005"), QString(), 46004.0);
    Tsms_lxrForm window(nullptr);
    auto* tree = childNamed<QTreeWidget>(window, "GroupTree");
    auto* list = childNamed<QTableView>(window, "ContactList");
    tree->setCurrentItem(entryNamed(tree, QStringLiteral("北京")));
    // Sorted by mobile number, descending: the file follows the list's order.
    list->sortByColumn(ContactListModel::MobileColumn, Qt::DescendingOrder);

    const QString filtered = QDir(env.programDir()).filePath(QStringLiteral("filtered.xls"));
    env.prompt.answerSaveFile(filtered);
    window.ExportList();
    QCOMPARE(env.prompt.fileRequests.size(), 1);
    QCOMPARE(env.prompt.fileRequests[0].fileName, QStringLiteral("我的通讯录客户I北京I.xls"));
    QCOMPARE(env.prompt.fileRequests[0].defaultSuffix, QStringLiteral("xls"));
    QVERIFY(env.prompt.shown.isEmpty());
    QCOMPARE(env.desktop.shownInFileManager, QStringList{filtered});
    std::optional<XlsReadBack> sheet = readXlsWithFreeXl(filtered);
    QVERIFY(sheet);
    QCOMPARE(sheet->rows[0][0].toString(), QStringLiteral("通讯录客户\\北京\\"));
    QCOMPARE(sheet->rows[1].size(), 17);
    QCOMPARE(sheet->rows[1][16].toString(), QStringLiteral("时间标"));
    QCOMPARE(exportedNames(*sheet),
             QStringList({QStringLiteral("丁"), QStringLiteral("乙"), QStringLiteral("甲")}));
    // The time mark keeps its fraction, the birthday is short-date text.
    QCOMPARE(sheet->rows[2][16].toDouble(), 46003.125);
    QCOMPARE(sheet->rows[2][9].toString(), QStringLiteral("1990-03-04"));
    QCOMPARE(sheet->rows[2][7].toString(), QStringLiteral("客户\\北京\\"));

    // With rows selected, those rows alone, in the list's order.
    tree->setCurrentItem(entryNamed(tree, QStringLiteral("所有联系人")));
    list->sortByColumn(ContactListModel::MobileColumn, Qt::AscendingOrder);
    list->clearSelection();
    for (int row : {4, 0, 2})
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString chosen = QDir(env.programDir()).filePath(QStringLiteral("chosen.xls"));
    env.prompt.answerSaveFile(chosen);
    window.ExportList();
    sheet = readXlsWithFreeXl(chosen);
    QVERIFY(sheet);
    QCOMPARE(exportedNames(*sheet),
             QStringList({QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("戊")}));

    // Cancelling the dialog writes nothing.
    env.desktop.shownInFileManager.clear();
    window.ExportList();
    QVERIFY(env.desktop.shownInFileManager.isEmpty());
}

// 导入导出 → 将通讯录导出为excel 文件 closes the hub and exports the list as
// the export command does.
void TestListExport::importHubExportsTheList()
{
    BookEnvironment env;
    addContact(QStringLiteral("甲"), QStringLiteral("13800000001"), QString(), 46000.25);
    addContact(QStringLiteral("乙"), QStringLiteral("13800000002"), QString(), 46001.5);
    Tsms_lxrForm window(nullptr);
    TestModalRunner runner;
    runner.once<TOutINForm>([](TOutINForm& hub) {
        QVERIFY(hub.Button3->isEnabled());
        hub.Button3->click();
    });
    const QString file = QDir(env.programDir()).filePath(QStringLiteral("hub.xls"));
    env.prompt.answerSaveFile(file);
    childNamed<QPushButton>(window, "Button7")->click();
    QCOMPARE(runner.ran, QStringList{QStringLiteral("TOutINForm")});
    QCOMPARE(env.prompt.fileRequests.size(), 1);
    QCOMPARE(env.desktop.shownInFileManager, QStringList{file});
    const std::optional<XlsReadBack> sheet = readXlsWithFreeXl(file);
    QVERIFY(sheet);
    QCOMPARE(exportedNames(*sheet), QStringList({QStringLiteral("甲"), QStringLiteral("乙")}));
}

void TestListExport::failureLeavesTheListAsItWas()
{
    BookEnvironment env;
    addContact(QStringLiteral("甲"), QStringLiteral("13800000001"), QString(), 46000.25);
    Tsms_lxrForm window(nullptr);
    auto* list = childNamed<QTableView>(window, "ContactList");
    auto* caption = childNamed<QLabel>(window, "ListCaption");
    const QString captionBefore = caption->text();
    // A path that is a folder, and a folder that is not there: neither can be written.
    const QString folder = QDir(env.programDir()).filePath(QStringLiteral("folder.xls"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString& path : {folder, QDir(env.programDir()).filePath(QStringLiteral("no such folder/a.xls"))}) {
        env.prompt.clear();
        env.prompt.answerSaveFile(path);
        window.ExportList();
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("导出失败,可能文件正在使用")});
    }
    QCOMPARE(env.prompt.fileRequests.value(0).fileName, QStringLiteral("我的分组通讯录 .xls"));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(env.desktop.shownInFileManager.isEmpty());
    QCOMPARE(caption->text(), captionBefore);
    for (int c = ContactListModel::QqColumn; c < ContactListModel::ColumnCount; ++c)
        QVERIFY(list->isColumnHidden(c));
}

void TestListExport::groupWindowExportsItsMembers()
{
    BookEnvironment env;
    const qint64 a = addContact(QStringLiteral("甲"), QStringLiteral("13800000001"), QStringLiteral("客户\\"), 1);
    addContact(QStringLiteral("乙"), QStringLiteral("13800000002"), QString(), 1);
    const qint64 c = addContact(QStringLiteral("丙𠮷"), QStringLiteral("13800000003"), QString(), 1);
    SmsGroup group;
    group.groupname = QStringLiteral("朋友");
    group.czr = currentSession().OperatorName;
    const qint64 groupId = SmsGroupTable::insert(group);
    SmsGroupMemberTable::addMembers(groupId, {c, a});

    TSMS_qzForm::setMemberExporter({});
    {
        TSMS_qzForm groups(nullptr);
        QVERIFY(!childNamed<QPushButton>(groups, "Button8")->isEnabled());
    }
    linkModules();
    {
        // Without a group there is nothing to export.
        TSMS_qzForm groups(nullptr);
        groups.GroupList->setCurrentCell(-1, -1);
        childNamed<QPushButton>(groups, "Button8")->click();
        QCOMPARE(env.prompt.texts(), QStringList{QStringLiteral("请先选择群组")});
        QVERIFY(env.prompt.fileRequests.isEmpty());
        env.prompt.clear();
    }
    TSMS_qzForm groups(nullptr);
    QVERIFY(childNamed<QPushButton>(groups, "Button8")->isEnabled());
    const QString path = QDir(env.programDir()).filePath(QStringLiteral("群组.xls"));
    env.prompt.answerSaveFile(path);
    childNamed<QPushButton>(groups, "Button8")->click();
    QCOMPARE(env.prompt.fileRequests.value(0).fileName, QStringLiteral("我的群组分类通讯录.xls"));
    QCOMPARE(env.desktop.shownInFileManager, QStringList{path});
    const std::optional<XlsReadBack> sheet = readXlsWithFreeXl(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->rows[0][0].toString(), QStringLiteral("青禾短信通 分类通讯录"));
    QStringList headers;
    for (const QVariant& h : sheet->rows[1])
        headers << h.toString();
    QCOMPARE(headers, ContactExport::memberCaptions());
    QCOMPARE(headers.size(), 15);
    QCOMPARE(exportedNames(*sheet), QStringList({QStringLiteral("丙𠮷"), QStringLiteral("甲")}));
    QCOMPARE(sheet->rows[3][6].toString(), QStringLiteral("13800000001"));
    QCOMPARE(sheet->rows[3][8].toString(), QStringLiteral("客户\\"));
    QCOMPARE(sheet->rows[3][11].toString(), QStringLiteral("10001"));
    TSMS_qzForm::setMemberExporter({});
}

void TestListExport::tooLongForXlsUnlessXlsx()
{
    TestEnvironment env;
    ExportSheet sheet;
    sheet.title = QStringLiteral("通讯录");
    sheet.headers = ContactExport::bookCaptions();
    sheet.rowCount = XlsMaxRows - 1;
    sheet.readRow = [](int r, std::vector<SheetValue>& cells) {
        cells[0] = SheetValue::ofText(QString::number(r));
    };
    const QString xls = QDir(env.programDir()).filePath(QStringLiteral("long.xls"));
    env.prompt.answerSaveFile(xls);
    QCOMPARE(exportShownList(nullptr, QStringLiteral("我的通讯录.xls"), sheet), QString());
    QCOMPARE(env.prompt.texts(), QStringList{xlsTooManyRowsMessage(XlsMaxRows - 1)});
    QVERIFY(!QFileInfo::exists(xls));
    QVERIFY(env.desktop.shownInFileManager.isEmpty());

    env.prompt.clear();
    const QString xlsx = QDir(env.programDir()).filePath(QStringLiteral("long.xlsx"));
    env.prompt.answerSaveFile(xlsx);
    QCOMPARE(exportShownList(nullptr, QStringLiteral("我的通讯录.xls"), sheet), xlsx);
    QVERIFY(env.prompt.shown.isEmpty());
    QVERIFY(QFileInfo(xlsx).size() > 0);
    QCOMPARE(env.desktop.shownInFileManager, QStringList{xlsx});
}

QTEST_MAIN(TestListExport)
#include "test_list_export.moc"
