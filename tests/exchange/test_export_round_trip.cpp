// A list exported here and read in on another computer recreates the
// contacts with their fields and groups: the written file is read and staged
// by the import itself, in each format a sheet can be written in, and merged
// into an empty data file by the import's merge.
#include "contacts/contact_book.h"
#include "contacts/contact_import.h"
#include "exchange/contact_export.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/group_table.h"
#include "store/selection_table.h"
#include "exchange/contact_file_import.h"
#include "support/test_environment.h"

#include <QDir>
#include <QtTest>

namespace {
Contact contact(const QString& name, const QString& mobile, const QString& group)
{
    Contact c;
    c.name = name;
    c.company = name + QStringLiteral("有限公司");
    c.mobile = mobile;
    // The desk number differs too: the merge matches by it as well.
    c.tel = QStringLiteral("010") + mobile.right(8);
    c.department = QStringLiteral("销售部");
    c.post = QStringLiteral("经理");
    c.remark = QStringLiteral("备注,含逗号;分号\"引号\"");
    c.groupPath = group;
    c.qq = QStringLiteral("10001");
    c.msn = QStringLiteral("m@msn.cn");
    c.email = QStringLiteral("a@b.cn");
    c.fax = QStringLiteral("010-1");
    c.other = QStringLiteral("其它𠮷");
    c.address = QStringLiteral("北京市海淀区");
    c.changeMark = 46000.5;
    return c;
}

// The record of each contact that the round trip must keep.
QStringList fieldsOf(const Contact& c)
{
    return {c.name,      c.company, c.mobile, c.tel,   c.department, c.post,  c.remark,
            c.groupPath, c.qq,      c.msn,    c.email, c.fax,        c.other, c.address};
}

} // namespace

class TestExportRoundTrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportedBookImportsIntoAnEmptyDataFile_data();
    void exportedBookImportsIntoAnEmptyDataFile();
};

void TestExportRoundTrip::exportedBookImportsIntoAnEmptyDataFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("xls") << QStringLiteral("book.xls") << int(ExportFormat::Xls);
    QTest::newRow("xlsx") << QStringLiteral("book.xlsx") << int(ExportFormat::Xlsx);
    QTest::newRow("csv") << QStringLiteral("book.csv") << int(ExportFormat::Csv);
}

void TestExportRoundTrip::exportedBookImportsIntoAnEmptyDataFile()
{
    TestEnvironment env;
    const std::vector<Contact> written{
        contact(QStringLiteral("张𠮷"), QStringLiteral("13800000001"), QStringLiteral("客户\\北京\\")),
        contact(QStringLiteral("李四"), QStringLiteral("13800000002"), QStringLiteral("客户\\")),
        contact(QStringLiteral("王五"), QStringLiteral("13800000003"), QStringLiteral("供应商\\华东\\上海\\"))};
    std::vector<qint64> ids;
    for (const Contact& c : written)
        ids.push_back(ContactTable::insert(c));
    QFETCH(QString, name);
    QFETCH(int, format);
    const QString file = QDir(env.programDir()).filePath(name);
    {
        ContactBook book;
        book.load();
        book.finishLoading();
        writeExportFile(ContactExport::bookSheet(book, ids, QStringLiteral("通讯录"), env.clock.today()), file,
                        ExportFormat(format));
    }

    // Another computer: an empty data file.
    Database::close();
    const QString other = QDir(env.programDir()).filePath(QStringLiteral("other.mdb"));
    QVERIFY(QFile::copy(TestEnvironment::deliveredDataFile(), other));
    QFile(other).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(Database::open(other));
    QCOMPARE(ContactTable::count(), 0);

    const ImportFileRead read1 = LoadImportFile(file);
    QVERIFY2(read1.ok(), qPrintable(read1.error));
    QCOMPARE(read1.rows.size(), written.size());
    const BookImportCounts counts = mergeStagedImport(QStringLiteral("管理员"), QString());
    QCOMPARE(counts.added, 3);
    QCOMPARE(counts.groupsCreated, 5); // 客户, 北京, 供应商, 华东, 上海

    const std::vector<Contact> read = ContactTable::all();
    QCOMPARE(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        QCOMPARE(fieldsOf(read[i]), fieldsOf(written[i]));
    QStringList groups;
    for (const GroupRow& g : GroupTable::all())
        groups << g.text.trimmed();
    groups.sort();
    QStringList expected{QStringLiteral("上海"), QStringLiteral("供应商"), QStringLiteral("北京"),
                         QStringLiteral("华东"), QStringLiteral("客户")};
    expected.sort();
    QCOMPARE(groups, expected);

    // Read in again: every contact is known and its stored mark is newer now.
    QVERIFY(LoadImportFile(file).ok());
    const BookImportCounts again = mergeStagedImport(QStringLiteral("管理员"), QString());
    QCOMPARE(again.added, 0);
    QCOMPARE(again.updated, 0);
}

QTEST_GUILESS_MAIN(TestExportRoundTrip)
#include "test_export_round_trip.moc"
