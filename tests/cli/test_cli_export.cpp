// qinghe-cli export: the whole book, one tree group with its subgroups, one
// SMS group's members; the type from the option or the extension.
#include "store/contact_table.h"
#include "store/database.h"
#include "store/sms_group_member_table.h"
#include "store/sms_group_table.h"
#include "support/cli_process.h"
#include "support/sheet_readback.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QTest>

namespace {
struct CliBook : TestEnvironment {
    CliBook()
    {
        const std::pair<const char16_t*, const char16_t*> contacts[] = {
            {u"甲", u"客户\\北京\\"}, {u"乙", u"客户\\"}, {u"丙", u"客户二\\"}, {u"丁", u""}};
        std::vector<qint64> ids;
        for (const auto& [name, group] : contacts) {
            Contact c;
            c.name = QString::fromUtf16(name);
            c.mobile = QStringLiteral("1380000000%1").arg(ids.size());
            c.groupPath = QString::fromUtf16(group);
            ids.push_back(ContactTable::insert(c));
        }
        SmsGroup group;
        group.groupname = QStringLiteral("朋友");
        group.czr = QStringLiteral("某人");
        group.isPrivate = true;
        SmsGroupMemberTable::addMembers(SmsGroupTable::insert(group), {ids[3], ids[0]});
        Database::close();
    }
    QString file(const QString& name) const { return QDir(programDir()).filePath(name); }
    CliRun exportTo(const QString& name, const QStringList& extra = {}) const
    {
        return runCli(QStringList{QStringLiteral("export"), file(name), QStringLiteral("--datafile"), dataFile()} +
                      extra);
    }
};

QStringList column(const XlsReadBack& sheet, int c)
{
    QStringList values;
    for (qsizetype r = 2; r < sheet.rows.size(); ++r)
        values << sheet.rows[r][c].toString();
    return values;
}
} // namespace

class TestCliExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeBookGroupAndSmsGroup()
    {
        CliBook env;
        CliRun run = env.exportTo(QStringLiteral("all.xls"));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, QStringList{QStringLiteral("Exported: 4")});
        std::optional<XlsReadBack> sheet = readXlsWithFreeXl(env.file(QStringLiteral("all.xls")));
        QVERIFY(sheet);
        QCOMPARE(sheet->rows[1].size(), 17);
        QCOMPARE(column(*sheet, 0).size(), 4);

        // The group and its subgroups, not the group whose name only begins alike.
        run = env.exportTo(QStringLiteral("group.xls"), {QStringLiteral("--group"), QStringLiteral("客户")});
        QCOMPARE(run.lines, QStringList{QStringLiteral("Exported: 2")});
        sheet = readXlsWithFreeXl(env.file(QStringLiteral("group.xls")));
        QVERIFY(sheet);
        QCOMPARE(sheet->rows[0][0].toString(), QStringLiteral("通讯录客户\\"));
        QCOMPARE(column(*sheet, 0), QStringList({QStringLiteral("甲"), QStringLiteral("乙")}));

        // A private SMS group of another operator too, in the group layout;
        // the type from the option whatever the name says.
        run = env.exportTo(QStringLiteral("members.dat"), {QStringLiteral("--sms-group"), QStringLiteral("朋友"),
                                                           QStringLiteral("--format"), QStringLiteral("xls")});
        QCOMPARE(run.lines, QStringList{QStringLiteral("Exported: 2")});
        sheet = readXlsWithFreeXl(env.file(QStringLiteral("members.dat")));
        QVERIFY(sheet);
        QCOMPARE(sheet->rows[0][0].toString(), QStringLiteral("青禾短信通 分类通讯录"));
        QCOMPARE(sheet->rows[1].size(), 15);
        QCOMPARE(column(*sheet, 0), QStringList({QStringLiteral("丁"), QStringLiteral("甲")}));

        run = env.exportTo(QStringLiteral("all.vcf"));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readFileBytes(env.file(QStringLiteral("all.vcf"))).count("BEGIN:VCARD"), 4);
    }

    void refusals()
    {
        CliBook env;
        CliRun run = env.exportTo(QStringLiteral("x.xls"), {QStringLiteral("--format"), QStringLiteral("pdf")});
        QCOMPARE(run.exitCode, 2);
        run = env.exportTo(QStringLiteral("x.xls"), {QStringLiteral("--sms-group"), QStringLiteral("无此群组")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains(QStringLiteral("无此群组")));
        run = runCli({QStringLiteral("export"), env.file(QStringLiteral("no folder/x.xls")),
                      QStringLiteral("--datafile"), env.dataFile()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QFileInfo::exists(env.file(QStringLiteral("x.xls"))));
    }
};

QTEST_GUILESS_MAIN(TestCliExport)
#include "test_cli_export.moc"
