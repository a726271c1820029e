// The pickers and the SMS groups at 100,000 contacts, through their windows:
// "全部添加" of the whole book, confirming and handing the rows to an opener,
// adding every contact to a group with the pair test, and opening that group
// in the manager; each beside a plain SQL baseline of the same rows in the
// same run (plain inserts without any test, a plain read).
//   bench_pickers_groups [CONTACTS]
#include "../sample_book_file.h"
#include "contacts/contact_book.h"
#include "contacts/selection_list_model.h"
#include "contacts/sms_groups.h"
#include "contacts/ui/sms_contact_picker.h"
#include "contacts/ui/sms_group_manager.h"
#include "platform/prompt.h"
#include "session/session_state.h"
#include "store/database.h"
#include "store/selection_table.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

namespace {
using BenchBook::medianMs;
using BenchBook::Timing;

// Every question is answered Yes ("全部添加" asks first).
class YesPrompt final : public Prompt {
public:
    void information(const QString&) override {}
    void error(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool question(const QString&) override { return true; }
    QString openFile(const FileDialogRequest&) override { return {}; }
    QString saveFile(const FileDialogRequest&) override { return {}; }
};

void report(const char* what, const Timing& figure, const Timing& baseline, const char* goal)
{
    std::printf("%-58s %8.0f ms (CPU %6.0f)   baseline %8.0f ms (CPU %6.0f)   goal %s\n", what, figure.wall,
                figure.cpu, baseline.wall, baseline.cpu, goal);
    std::fflush(stdout);
}

std::vector<qint64> allContactIds()
{
    std::vector<qint64> ids;
    QSqlQuery q = runQuery(QStringLiteral("SELECT auto FROM KSMS_lxr ORDER BY auto"));
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

void plainInsertPairs(qint64 group, const std::vector<qint64>& ids)
{
    Transaction t;
    QSqlQuery insert = prepareQuery(QStringLiteral("INSERT INTO ksmsgroup_c (group_id, lxr_id) VALUES (?, ?)"));
    for (qint64 id : ids) {
        insert.bindValue(0, group);
        insert.bindValue(1, id);
        execQuery(insert);
    }
    t.commit();
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int contacts = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QString sample = BenchBook::ensure(contacts, argv[0]);
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("zaveve.mdb"));
    if (!QFile::copy(sample, path) || !Database::open(path))
        return 1;
    YesPrompt yes;
    Prompt::install(&yes);
    currentSession().OperatorName = QStringLiteral("管理员");
    currentSession().ContactCount = qint32(queryValue(QStringLiteral("SELECT COUNT(*) FROM KSMS_lxr")).toLongLong());
    ContactBook book;
    book.makeCurrent();
    book.load();
    book.finishLoading();
    std::printf("%d contacts\n", book.contactCount());

    // The picker's own rows, written by a plain insert without any test.
    std::vector<SelectionRow> rows;
    {
        Tfind_lxrForm picker;
        picker.Button2Click();
        rows = SelectionTable::all();
    }
    const Timing plainInsert = medianMs([&] { SelectionTable::replaceAll(rows); }, 5);
    // Opening a picker empties the list; alone, it takes:
    const Timing opening = medianMs([&] { Tfind_lxrForm fresh; }, 5);
    std::unique_ptr<Tfind_lxrForm> picker;
    const Timing addAll = medianMs(
        [&] {
            picker.reset();
            picker = std::make_unique<Tfind_lxrForm>();
            picker->Button2Click();
        },
        5);
    report("\"全部添加\" of every contact, with opening the picker", addAll, plainInsert, "<= 1000 ms");
    std::printf("%-58s %8.0f ms\n", "  of which opening the picker", opening.wall);
    std::printf("  rows chosen: %d\n", picker->selectionModel()->rowCount());

    const Timing plainRead = medianMs([] { SelectionTable::all(); }, 5);
    const Timing handOver = medianMs(
        [&] {
            picker->Button1Click();
            const bool accepted = picker->Accepted;
            const std::vector<SelectionRow> taken = SelectionTable::all();
            if (!accepted || taken.size() != rows.size())
                std::exit(2);
        },
        5);
    report("confirm and hand the rows to the opener", handOver, plainRead, "<= 1000 ms");
    picker.reset();

    // The sample book repeats names, and a name is chosen once: a full
    // hundred thousand rows come from contacts of distinct names and numbers.
    std::vector<PickableContact> distinct;
    for (int i = 0; i < contacts; ++i) {
        PickableContact c;
        c.id = i + 1;
        c.name = QStringLiteral("联系人%1").arg(i);
        c.company = QStringLiteral("青禾贸易有限公司");
        c.mobile = QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
        c.department = QStringLiteral("销售部");
        c.post = QStringLiteral("经理");
        distinct.push_back(c);
    }
    const Timing addDistinct = medianMs(
        [&] {
            SelectionListModel chosen(ContactSelection::Rule::Sms, QStringLiteral("qq.com"),
                                      QStringLiteral("电话"));
            chosen.clearAll();
            chosen.addAll(distinct);
        },
        5);
    std::vector<SelectionRow> full = SelectionTable::all();
    const Timing plainFull = medianMs([&] { SelectionTable::replaceAll(full); }, 5);
    report("add all of distinct contacts (the rule and the list)", addDistinct, plainFull, "<= 1000 ms");
    const Timing readFull = medianMs([&] { full = SelectionTable::all(); }, 5);
    std::printf("%-58s %8.0f ms (CPU %6.0f)   rows %zu   goal <= 1000 ms\n", "the opener reads them",
                readFull.wall, readFull.cpu, full.size());

    const std::vector<qint64> ids = allContactIds();
    int round = 0;
    const Timing plainPairs = medianMs(
        [&] {
            plainInsertPairs(addSmsGroup({QStringLiteral("基准%1").arg(++round), {}, true}, {}), ids);
        },
        3);
    qint64 group = 0;
    const Timing pairTest = medianMs(
        [&] {
            group = addSmsGroup({QStringLiteral("全体%1").arg(++round), {}, true}, QStringLiteral("管理员"));
            SmsGroupMemberTable::addMembers(group, ids);
        },
        3);
    report("add every contact to a new group, pairs tested", pairTest, plainPairs, "<= 2000 ms");
    const Timing again = medianMs([&] { SmsGroupMemberTable::addMembers(group, ids); }, 3);
    report("offer them all again (none joins)", again, plainPairs, "-");

    // The manager opens on its first group: make that the full one.
    for (const SmsGroup& g : SmsGroupTable::visibleTo(QStringLiteral("管理员")))
        if (g.groupId != group)
            deleteSmsGroup(g.groupId);
    const Timing plainJoin = medianMs(
        [&] {
            QSqlQuery q =
                runQuery(QStringLiteral("SELECT c.auto, c.lxr_id, k.* FROM ksmsgroup_c c JOIN KSMS_lxr k ON "
                                        "k.auto = c.lxr_id WHERE c.group_id = ?"),
                         {group});
            qint64 chars = 0;
            while (q.next())
                for (int c = 0; c < 19; ++c)
                    chars += q.value(c).toString().size();
        },
        5);
    std::size_t shown = 0;
    const Timing openGroup = medianMs(
        [&] {
            TSMS_qzForm manager;
            manager.show();
            QCoreApplication::processEvents();
            shown = manager.currentGroupMembers().size();
        },
        5);
    report("open the manager on a group of every contact, shown", openGroup, plainJoin, "<= 500 ms");
    std::printf("  members shown: %zu\n", shown);
    Database::close();
    return 0;
}
