// One way to write a contact row for every way into the book: the columns the
// editor and the import derive alike from what was typed or staged, the marks
// each gives its own way, and what a row keeps when a mark is not given.
// A real data file; records staged in sms_chose.
#include "contacts/contact_editing_logic.h"
#include "contacts/contact_import.h"
#include "platform/locale_formats.h"
#include "session/session_state.h"
#include "store/contact_table.h"
#include "store/ole_date.h"
#include "store/selection_table.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
enum class Way { EditorNew, EditorEdit, ImportNew, ImportOverwrite };

const QString Operator = QStringLiteral("王五");
const QString Mobile = QStringLiteral("13800138000");

// The same person, typed in the editor or staged as a record.
ContactEntry typed()
{
    ContactEntry e = newEntry(QStringLiteral("A\\"));
    e.name = QStringLiteral("ab Li");
    e.company = QStringLiteral("青禾公司");
    e.mobile = Mobile;
    e.qq = QStringLiteral("QQ12A");
    e.email = QStringLiteral("Li@Mail.CN");
    e.msn = QStringLiteral("Li@Msn.com");
    return e;
}

SelectionRow staged(const QString& mark)
{
    const ContactEntry e = typed();
    SelectionRow r;
    r.lxr = e.name;
    r.company = e.company;
    r.tel = e.mobile;
    r.QQ = e.qq;
    r.email = e.email;
    r.MSN = e.msn;
    r.fz = e.groupPath;
    r.sjb = mark;
    return r;
}

// A contact the operator 甲 had, private and from the business suite.
qint64 storedContact()
{
    Contact c;
    c.name = QStringLiteral("旧名");
    c.mobile = Mobile;
    c.qq = QStringLiteral("1");
    c.creator = QStringLiteral("甲");
    c.isPrivate = true;
    c.origin = 3;
    c.changeMark = 100;
    return ContactTable::insert(c);
}

struct ImportEnvironment : TestEnvironment {
    ImportEnvironment()
    {
        LocaleFormats::overrideDecimalSeparator(u'.');
        currentSession().OperatorName = Operator;
    }
    ~ImportEnvironment() { LocaleFormats::overrideDecimalSeparator({}); }
};
} // namespace

Q_DECLARE_METATYPE(Way)

class TestContactImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWayDerivesTheSameColumns_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<double>("mark");
        QTest::addColumn<bool>("isPrivate");
        QTest::addColumn<std::optional<int>>("origin");
        const double now = OleDate::fromDateTime(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        // clang-format off
        QTest::newRow("editor, new contact")     << Way::EditorNew       << now   << false << std::optional<int>();
        // The editor kept an edited contact's QQ as typed, capitals and all,
        // where a new one and an imported one have it in lower case.
        QTest::newRow("editor, edited contact")  << Way::EditorEdit      << now   << false << std::optional<int>(3);
        QTest::newRow("import, new contact")     << Way::ImportNew       << now   << false << std::optional<int>(0);
        QTest::newRow("import over a contact")   << Way::ImportOverwrite << 200.1 << false << std::optional<int>(0);
        // clang-format on
    }
    void everyWayDerivesTheSameColumns()
    {
        QFETCH(Way, way);
        QFETCH(double, mark);
        QFETCH(bool, isPrivate);
        QFETCH(std::optional<int>, origin);
        ImportEnvironment env;
        qint64 id = 0;
        switch (way) {
        case Way::EditorNew:
            id = *addContact(typed()).id;
            break;
        case Way::EditorEdit: {
            id = storedContact();
            const Contact stored = *ContactTable::find(id);
            ContactEntry e = typed();
            e.isPublic = true;
            saveEditedContact(stored, e);
            break;
        }
        case Way::ImportNew:
        case Way::ImportOverwrite:
            if (way == Way::ImportOverwrite)
                id = storedContact();
            SelectionTable::replaceAll({staged(QStringLiteral("200"))});
            importStagedContacts({Operator, false});
            id = *ContactTable::findByMobile(Mobile);
            break;
        }
        QCOMPARE(ContactTable::count(), qint64(1));
        const Contact c = *ContactTable::find(id);
        QCOMPARE(c.name, QStringLiteral("ab Li"));
        QCOMPARE(c.nameCode, QStringLiteral("AB LI"));
        QCOMPARE(c.companyCode, QStringLiteral("QHGS"));
        QCOMPARE(c.qq, QStringLiteral("qq12a"));
        QCOMPARE(c.email, QStringLiteral("li@mail.cn"));
        QCOMPARE(c.msn, QStringLiteral("Li@Msn.com"));
        QCOMPARE(c.groupPath, QStringLiteral("A\\"));
        QCOMPARE(c.creator, Operator);
        QVERIFY2(qFuzzyCompare(c.changeMark.value_or(0), mark), qPrintable(QString::number(*c.changeMark)));
        QCOMPARE(c.isPrivate, isPrivate);
        QCOMPARE(c.origin, origin);
    }

    // What each caller leaves out keeps what the row has: the contact made for
    // a sent number has no creator or mark, an edited one keeps its origin, a
    // birthday not given stays.
    void marksNotGivenKeepWhatTheRowHas()
    {
        Contact stored;
        stored.creator = QStringLiteral("乙");
        stored.changeMark = 5;
        stored.isPrivate = true;
        stored.origin = 2;
        stored.birthday = 30000;
        stored.lastDate = 45000;
        stored.fax = QStringLiteral("old");
        ContactInput in;
        in.name = QStringLiteral("新名");
        in.fax = QStringLiteral("FAX-A");

        Contact row = stored;
        fillContact(row, in, {});
        QCOMPARE(row.name, QStringLiteral("新名"));
        QCOMPARE(row.nameCode, QStringLiteral("XM"));
        QCOMPARE(row.creator, stored.creator);
        QCOMPARE(row.changeMark, stored.changeMark);
        QCOMPARE(row.isPrivate, true);
        QCOMPARE(row.origin, stored.origin);
        QCOMPARE(row.birthday, stored.birthday);
        QCOMPARE(row.fax, QStringLiteral("FAX-A"));

        in.birthday = 31000;
        ContactMarks marks;
        marks.creator = QStringLiteral("甲");
        marks.changeMark = 7.0;
        marks.isPrivate = false;
        marks.origin = 0;
        marks.faxInLowerCase = true;
        fillContact(row, in, marks);
        QCOMPARE(row.creator, QStringLiteral("甲"));
        QCOMPARE(row.changeMark, std::optional<double>(7.0));
        QCOMPARE(row.isPrivate, false);
        QCOMPARE(row.origin, std::optional<int>(0));
        QCOMPARE(row.birthday, std::optional<double>(31000));
        QCOMPARE(row.fax, QStringLiteral("fax-a"));
        QCOMPARE(row.lastDate, stored.lastDate);
    }

    // A file's contacts are the importing operator's private ones, whether new
    // or written over another's contact.
    void importRulesMarkNewAndOverwrittenContacts()
    {
        ImportEnvironment env;
        const qint64 old = storedContact();
        SelectionRow other = staged(QString());
        other.tel = QStringLiteral("13900139000");
        other.lxr = QStringLiteral("新人");
        SelectionTable::replaceAll({staged(QStringLiteral("200")), other});
        const BookImportCounts counts = importStagedContacts({QStringLiteral("李四"), true});
        QCOMPARE(counts.updated, 1);
        QCOMPARE(counts.added, 1);
        for (const Contact& c : ContactTable::all()) {
            QCOMPARE(c.creator, QStringLiteral("李四"));
            QVERIFY(c.isPrivate);
            QCOMPARE(c.origin, std::optional<int>(0));
        }
        QCOMPARE(ContactTable::find(old)->name, QStringLiteral("ab Li"));
    }

    // An overwrite names an indexed column only when the record changes it:
    // a second record for the same contact in one file is compared with what
    // the first wrote, not with the book as it was, and an empty text written
    // over a missing one stays empty.
    void overwritesFollowEachOtherWithinOneFile()
    {
        ImportEnvironment env;
        const qint64 old = storedContact();
        SelectionRow first = staged(QStringLiteral("200"));
        first.email = QStringLiteral("New@Mail.CN");
        first.fz = QStringLiteral("B\\");
        SelectionRow second = staged(QStringLiteral("300"));
        second.lxr = QStringLiteral("旧名");
        second.email = QStringLiteral("");
        SelectionTable::replaceAll({first, second});
        const BookImportCounts counts = importStagedContacts({QStringLiteral("李四"), false});
        QCOMPARE(counts.updated, 2);
        const Contact c = *ContactTable::find(old);
        QCOMPARE(c.name, QStringLiteral("旧名"));
        QCOMPARE(c.email, QStringLiteral(""));
        QVERIFY(!c.email.isNull());
        QCOMPARE(c.groupPath, QStringLiteral("A\\"));
        QCOMPARE(c.creator, QStringLiteral("李四"));
        QVERIFY(!c.isPrivate);
        QCOMPARE(c.origin, std::optional<int>(0));
        QCOMPARE(ContactTable::allKeys().front().email, QStringLiteral(""));
    }
};

QTEST_GUILESS_MAIN(TestContactImport)
#include "test_contact_import.moc"
