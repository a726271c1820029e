// qinghe-cli suite-sync on a data file with rows in the business suite's
// tables: the book takes them, a second run after a customer left removes
// that copy alone, and a missing source table names itself and changes nothing.
#include "store/contact_table.h"
#include "store/database.h"
#include "support/cli_process.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
// Names the operator and data file; a test puts further options such as the edition in extra.
QStringList command(const TestEnvironment& env, const QStringList& extra = {})
{
    return QStringList{QStringLiteral("suite-sync"), QStringLiteral("--operator"), QStringLiteral("管理员"),
                       QStringLiteral("--datafile"), env.dataFile()} +
           extra;
}

// A table name cannot be a bound value, so it is put into the statement itself, while name and
// number are bound.
void addCustomer(const QString& table, const QString& name, const QString& tel)
{
    runQuery(QStringLiteral("INSERT INTO %1 (c_name, c_company, c_tel) VALUES (?, '青禾公司', ?)").arg(table),
             {name, tel});
}

// A data file with a supplier, two customers in each edition's table and an
// operator's own contact; closed for the command line.
struct SuiteBook : TestEnvironment {
    SuiteBook()
    {
        // The supplier has a landline and a mobile number. The tests expect the mobile one in the
        // book.
        runQuery(QStringLiteral("INSERT INTO KTrademan (Name, Tel, Handtel) VALUES ('供应商', '88886666', "
                                "'13900000001')"));
        addCustomer(QStringLiteral("KCustomer"), QStringLiteral("客户甲"), QStringLiteral("13900000002"));
        addCustomer(QStringLiteral("KCustomer"), QStringLiteral("客户乙"), QStringLiteral("13900000003"));
        // One row here against two in KCustomer, so the Read count shows which of the tables a run
        // used.
        addCustomer(QStringLiteral("KCust"), QStringLiteral("分店客户"), QStringLiteral("13900000004"));
        // Category 0 marks the operator's own contact, which must survive the runs.
        runQuery(
            QStringLiteral("INSERT INTO KSMS_lxr (name, Mobiletel, cate) VALUES ('自己的', '13900000009', 0)"));
        Database::close();
    }
    // Gives each contact as number and origin, such as 13900000001:1, with -1 where no origin is
    // set. If the file does not open, the error text is the sole entry, so the comparison fails
    // and shows it.
    QStringList numbers() const
    {
        QString error;
        if (!Database::open(dataFile(), &error))
            return {error};
        QStringList out;
        for (const Contact& c : ContactTable::all())
            out << c.mobile + u':' + QString::number(c.origin.value_or(-1));
        // Closed again so that the next run of the command finds the file free.
        Database::close();
        return out;
    }
};
} // namespace

class TestCliSuiteSync : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsThenFollowsTheSuite()
    {
        SuiteBook env;
        const CliRun first = runCli(command(env));
        QCOMPARE(first.exitCode, 0);
        // The book starts without copies, so what is read is also written and nothing is deleted.
        QCOMPARE(first.lines,
                 (QStringList{QStringLiteral("Suppliers: Read 1, Written 1"),
                              QStringLiteral("Customers: Read 2, Written 2"),
                              QStringLiteral("Members: Read 0, Written 0"),
                              QStringLiteral("Employees: Read 0, Written 0"), QStringLiteral("Deleted: 0")}));
        // Origin 0 is the operator's own contact, 1 a supplier and 2 a customer.
        QCOMPARE(env.numbers(), (QStringList{QStringLiteral("13900000009:0"), QStringLiteral("13900000001:1"),
                                             QStringLiteral("13900000002:2"), QStringLiteral("13900000003:2")}));

        QVERIFY(Database::open(env.dataFile()));
        // Removes the customer from the source table; the copy in the book stays until the next
        // run compares the two.
        runQuery(QStringLiteral("DELETE FROM KCustomer WHERE c_name = '客户甲'"));
        Database::close();
        const CliRun second = runCli(command(env));
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(second.lines.last(), QStringLiteral("Deleted: 1"));
        QCOMPARE(env.numbers(), (QStringList{QStringLiteral("13900000009:0"), QStringLiteral("13900000001:1"),
                                             QStringLiteral("13900000003:2")}));

        // The branch-store edition reads KCust in place of KCustomer.
        const CliRun branch = runCli(command(env, {QStringLiteral("--edition"), QStringLiteral("lsfd")}));
        QCOMPARE(branch.exitCode, 0);
        // value(1) yields an empty string when the line is absent, so a short output fails the
        // comparison instead of reading past the end.
        QCOMPARE(branch.lines.value(1), QStringLiteral("Customers: Read 1, Written 1"));
        // The customer copied from KCustomer is gone and the one from KCust has taken its place,
        // while the supplier and the own contact stay.
        QCOMPARE(env.numbers(), (QStringList{QStringLiteral("13900000009:0"), QStringLiteral("13900000001:1"),
                                             QStringLiteral("13900000004:2")}));
    }

    void aMissingSourceTableNamesItselfAndChangesNothing()
    {
        SuiteBook env;
        // Fills the book first, so that there are copies a failed run could damage.
        QCOMPARE(runCli(command(env)).exitCode, 0);
        QVERIFY(Database::open(env.dataFile()));
        runQuery(QStringLiteral("DROP TABLE kEmploee"));
        // Makes partial work visible: customers come before employees in the report, and a run
        // that kept its customer step would have removed both copies.
        runQuery(QStringLiteral("DELETE FROM KCustomer"));
        Database::close();
        const QStringList before = env.numbers();

        const CliRun failed = runCli(command(env));
        QCOMPARE(failed.exitCode, 1);
        QVERIFY(failed.lines.isEmpty());
        QVERIFY2(failed.err.contains(QStringLiteral("同步鹿鸣居软件中的员工时出错")), qPrintable(failed.err));
        // Compared without regard to case, so the spelling of the table name in the message may
        // differ.
        QVERIFY2(failed.err.contains(QStringLiteral("kEmploee"), Qt::CaseInsensitive), qPrintable(failed.err));
        QCOMPARE(env.numbers(), before);
    }

    void refusesWithoutOperator()
    {
        SuiteBook env;
        // Built by hand, as command() would supply the operator.
        const CliRun run = runCli({QStringLiteral("suite-sync"), QStringLiteral("--datafile"), env.dataFile()});
        QCOMPARE(run.exitCode, 2);
        // Just the operator's own contact is there, so the refusal came before any copying.
        QCOMPARE(env.numbers(), QStringList{QStringLiteral("13900000009:0")});
    }
};

QTEST_GUILESS_MAIN(TestCliSuiteSync)
#include "test_cli_suite_sync.moc"
