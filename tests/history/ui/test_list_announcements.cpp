// With a screen reader attached every change a list announces travels to it
// over the accessibility bus: a list of thousands of rows filled cell by cell
// kept the operator waiting for minutes. The history's lists and the send
// list's group dialog announce a new list once, however long.
#include "contacts/selection_list_model.h"
#include "contacts/send_list_model.h"
#include "contacts/ui/send_list_group_dialog.h"
#include "history/ui/number_history_window.h"
#include "history/ui/sent_detail_window.h"
#include "session/session_state.h"
#include "store/send_list_table.h"
#include "store/sent_message_record.h"
#include "support/test_environment.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QTableView>
#include <QTest>

namespace {
const QString Operator = QStringLiteral("张三");
constexpr int Rows = 2000;
constexpr int Messages = 300;

int g_announcements = 0;
void countAnnouncement(QAccessibleEvent*)
{
    ++g_announcements;
}

// Counts what the widgets tell a screen reader while the work runs.
template <typename Work> int announcementsDuring(Work work)
{
    // As a screen reader's arrival switches it on; the handler then hears
    // every event instead of the platform's bridge.
    QPlatformAccessibility* bridge = QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!bridge)
        qFatal("the platform offers no accessibility");
    QAccessible::installUpdateHandler(countAnnouncement);
    bridge->setActive(true);
    g_announcements = 0;
    work();
    bridge->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    return g_announcements;
}

QStringList numbers(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
    return out;
}

struct ManyRecipients : TestEnvironment {
    ManyRecipients()
    {
        currentSession().OperatorName = Operator;
        SentMessageRecord r;
        r.time = clock.now();
        r.operatorName = Operator;
        r.text = QStringLiteral("年底大促");
        for (const QString& n : numbers(Rows))
            r.recipients.push_back({n, QStringLiteral("客户->青禾公司")});
        r.firstNumber = r.recipients.front().number;
        header = recordSentMessage(r);
        for (int i = 0; i < Messages; ++i) {
            r.recipients = {{QStringLiteral("13800000001"), QStringLiteral("王五")}};
            r.firstNumber = QStringLiteral("13800000001");
            r.time = clock.now().addSecs(-60 * (i + 1));
            recordSentMessage(r);
        }
    }
    qint64 header = 0;
};
} // namespace

class TestListAnnouncements : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void longListsAreAnnouncedOnce()
    {
        ManyRecipients env;
        Tsms_detailForm detail;
        const int detailNews = announcementsDuring([&] { detail.ShowRecipients(env.header); });
        QCOMPARE(detail.DBGrid1->model()->rowCount(), Rows);
        QCOMPARE(detail.DBGrid1->model()->index(Rows - 1, 1).data().toString(), numbers(Rows).last());
        QVERIFY2(detailNews < 20, qPrintable(QString::number(detailNews)));

        TfshisinfoForm history;
        const int historyNews = announcementsDuring([&] { history.ShowNumberHistory(QStringLiteral("13800000001")); });
        QCOMPARE(history.dxDBGrid5->model()->rowCount(), Messages);
        QVERIFY2(historyNews < 20, qPrintable(QString::number(historyNews)));

        std::vector<SendListRow> rows;
        for (const QString& n : numbers(Rows))
            rows.push_back({0, QStringLiteral("客户"), QStringLiteral("青禾公司"), n});
        SendListTable::insertMany(rows);
        int groupNews = 0;
        std::unique_ptr<TaddfzqzForm> dialog;
        groupNews = announcementsDuring([&] { dialog = std::make_unique<TaddfzqzForm>(); });
        QCOMPARE(dialog->DBGrid1->model()->rowCount(), Rows);
        QVERIFY2(groupNews < 20, qPrintable(QString::number(groupNews)));

        // The composers' send list, read again after a group joined it.
        QTableView sendList;
        SendListModel sendRows({QStringLiteral("联系人"), QStringLiteral("公司"), QStringLiteral("手机")});
        sendList.setModel(&sendRows);
        const int sendNews = announcementsDuring([&] { sendRows.reload(); });
        QCOMPARE(sendRows.rowCount(), Rows);
        QVERIFY2(sendNews < 20, qPrintable(QString::number(sendNews)));

        // A picker's "全部添加".
        QTableView picked;
        SelectionListModel chosen(ContactSelection::Rule::Sms, QStringLiteral("qq.com"), QStringLiteral("电话"));
        picked.setModel(&chosen);
        std::vector<PickableContact> contacts;
        for (const QString& n : numbers(Rows)) {
            PickableContact c;
            c.id = qint64(contacts.size()) + 1;
            c.name = QStringLiteral("客户") + n;
            c.mobile = n;
            contacts.push_back(c);
        }
        const int pickNews = announcementsDuring([&] { chosen.addAll(contacts); });
        QCOMPARE(chosen.rowCount(), Rows);
        QVERIFY2(pickNews < 20, qPrintable(QString::number(pickNews)));
    }
};

QTEST_MAIN(TestListAnnouncements)
#include "test_list_announcements.moc"
