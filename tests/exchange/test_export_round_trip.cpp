// A list exported here and read in on another computer recreates the
// contacts with their fields and groups: the written .xls is read back by
// FreeXL, its rows staged by their header captions, and merged into an empty
// data file by the import's merge.
#include "contacts/contact_book.h"
#include "contacts/contact_import.h"
#include "exchange/contact_export.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/group_table.h"
#include "store/selection_table.h"
#include "support/sheet_readback.h"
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

// Stages the sheet's contact rows by their header captions, as the import
// matches them.
void stage(const XlsReadBack& sheet)
{
    const QVariantList& headers = sheet.rows.at(1);
    auto at = [&headers](const QString& caption) {
        for (int c = 0; c < headers.size(); ++c)
            if (headers[c].toString().compare(caption, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    for (qsizetype r = 2; r < sheet.rows.size(); ++r) {
        const QVariantList& row = sheet.rows[r];
        auto text = [&](const char16_t* caption) {
            const int c = at(QString::fromUtf16(caption));
            return c < 0 ? QString() : row[c].toString();
        };
        SelectionRow s;
        s.lxr = text(u"联系人");
        s.company = text(u"公司");
        s.tel = text(u"手机");
        s.zj = text(u"座机");
        s.bm = text(u"部门");
        s.zw = text(u"职务");
        s.bz = text(u"备注");
        s.fz = text(u"分组");
        s.QQ = text(u"QQ");
        s.MSN = text(u"MSN");
        s.other = text(u"其它");
        s.fax = text(u"传真");
        s.address = text(u"地址");
        s.email = text(u"email");
        const int mark = at(QStringLiteral("时间标"));
        if (mark >= 0 && row[mark].isValid())
            s.sjb = QString::number(row[mark].toDouble(), 'f', 4);
        SelectionTable::insert(s);
    }
}
} // namespace

class TestExportRoundTrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportedBookImportsIntoAnEmptyDataFile();
};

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
    const QString file = QDir(env.programDir()).filePath(QStringLiteral("book.xls"));
    {
        ContactBook book;
        book.load();
        book.finishLoading();
        writeExportFile(ContactExport::bookSheet(book, ids, QStringLiteral("通讯录"), env.clock.today()), file,
                        ExportFormat::Xls);
    }

    // Another computer: an empty data file.
    Database::close();
    const QString other = QDir(env.programDir()).filePath(QStringLiteral("other.mdb"));
    QVERIFY(QFile::copy(TestEnvironment::deliveredDataFile(), other));
    QFile(other).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(Database::open(other));
    QCOMPARE(ContactTable::count(), 0);

    const std::optional<XlsReadBack> sheet = ReadXlsWithFreeXl(file);
    QVERIFY(sheet);
    stage(*sheet);
    const BookImportCounts counts = ImportStagedContacts({QStringLiteral("管理员"), true});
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
    stage(*sheet);
    QCOMPARE(ImportStagedContacts({QStringLiteral("管理员"), true}).added, 0);
}

QTEST_GUILESS_MAIN(TestExportRoundTrip)
#include "test_export_round_trip.moc"
