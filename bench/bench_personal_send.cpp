// A personal send ("{姓名}您好...") to 10,000 send-list rows of a 100,000-contact
// book against the local gateway on loopback, each figure beside a baseline
// measured in the same run:
//  - building the 10,000 texts and their requests, beside one plain request
//    to the same 10,000 rows;
//  - the whole send (four requests at a time), beside 10,000 plain requests
//    sent one after another to the same gateway, divided by 4;
//  - the record as the send writes it (header first, recipients 2048
//    requests ahead, the close), beside recordSentMessage of the same rows.
//   bench_personal_send [RECIPIENTS] [CONTACTS]
// Build qinghe-gateway-sim first; it is looked for beside this program's
// folder (../bin) or in QINGHE_BIN_DIR.
#include "platform/clock.h"
#include "sample_book_file.h"
#include "session/session_state.h"
#include "sms/gateway.h"
#include "sms/gateway_protocol.h"
#include "sms/personal_send.h"
#include "store/content_cipher.h"
#include "store/database.h"
#include "store/send_list_table.h"
#include "store/sent_message_record.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {
using BenchBook::medianMs;
using BenchBook::Timing;

const QString Account = QStringLiteral("13800138000");
const QString Password = QStringLiteral("SECRET1");
const QString Body = QStringLiteral("{姓名}您好，本周六店庆全场八折，欢迎光临");

void line(const char* what, const Timing& t)
{
    std::printf("%-62s %9.1f ms wall %9.1f ms cpu\n", what, t.wall, t.cpu);
}

Timing once(const std::function<void()>& work)
{
    return medianMs(work, 1);
}

QString simProgram()
{
    const QByteArray binDir = qgetenv("QINGHE_BIN_DIR");
    if (!binDir.isEmpty())
        return QString::fromLocal8Bit(binDir) + QStringLiteral("/qinghe-gateway-sim");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/qinghe-gateway-sim");
}

// The local gateway with an account that can pay for every run.
quint16 startSim(QProcess& sim, const QString& folder)
{
    sim.start(simProgram(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                             folder + QStringLiteral("/gateway.sqlite"), QStringLiteral("--grant"),
                             QStringLiteral("1000000"), QStringLiteral("--price"), QStringLiteral("0.1")});
    QByteArray out;
    while (!out.contains('\n') && sim.waitForReadyRead(10000))
        out += sim.readAllStandardOutput();
    const auto match = QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)\\n"))
                           .match(QString::fromUtf8(out));
    return match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
}

// The processor time the gateway's process has used so far, in ms (Linux):
// the local gateway answers one request at a time, so its own time is the
// floor under any send, however many requests wait at once.
double processCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble(); // utime, stime
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

GatewayFields plainInputs(const SendListRow& row, const QString& text)
{
    GatewayFields f;
    f.AccountNumber = Account;
    f.AccountPassword = Password;
    f.MessageText = text;
    f.ReceiverList = receiverElement(row.tel, row.company);
    return f;
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    const int recipients = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int contacts = argc > 2 ? QByteArray(argv[2]).toInt() : 100000;
    const QString sample = BenchBook::ensure(contacts, argv[0]);

    QTemporaryDir dir;
    BenchBook::openCopy(sample, dir);
    const std::vector<SendListRow> rows = BenchBook::sendListOfBook(recipients);
    SendListTable::replaceAll(rows);

    ComposerBoxes boxes;
    boxes.body = Body;
    boxes.signature = QStringLiteral("青禾");
    boxes.sender = QStringLiteral("张三");
    boxes.balanceText = QStringLiteral("1000000");

    // Texts and requests, as the send builds them before the first leaves
    // (the request bytes are made on the sending threads, each as it leaves).
    std::vector<PersonalRecipient> personal;
    std::vector<TextRequest> requests;
    std::vector<PersonalValues> values;
    const auto texts = [&] {
        values = personalValuesOf(rows);
        personal = personalRecipients(boxes, QString(), rows, values, QString());
        requests = requestsByText(personal);
    };
    qint64 requestBytes = 0;
    const auto bytes = [&] {
        requestBytes = 0;
        for (const TextRequest& r : requests) {
            GatewayFields f;
            f.AccountNumber = Account;
            f.AccountPassword = Password;
            f.MessageText = outgoingText(r.messageText);
            for (const int m : r.members)
                f.ReceiverList += receiverElement(personal[size_t(m)].number, personal[size_t(m)].gatewayName);
            requestBytes += GatewayRequest::sendMessages(f).size();
        }
    };
    std::printf("%d recipients, %d contacts\n", int(rows.size()), contacts);
    line("build: field values read, 10,000 texts, grouped by text", medianMs(texts, 7));
    line("  of which the field values read from the book", medianMs([&] { personalValuesOf(rows); }, 7));
    line("build: the request bytes (GBK, Base64) of every request", medianMs(bytes, 7));
    line("  baseline: one plain request to the same rows", medianMs([&] {
             GatewayFields f = plainInputs(rows.front(), MessageText(boxes.signature, boxes.sender, Body));
             f.ReceiverList = buildReceiverList(QString(), QString(), rows);
             GatewayRequest::sendMessages(f);
         }, 7));
    std::printf("  %d distinct texts, %.1f KB of requests\n", int(requests.size()), requestBytes / 1024.0);

    // The record as the send writes it, without the gateway.
    SentMessageRecord header;
    header.time = Clock::current().now();
    header.operatorName = QStringLiteral("操作员");
    header.firstNumber = rows.front().tel;
    header.text = MessageText(boxes.signature, boxes.sender, Body);
    header.stampContacts = true;
    SentMessageRecord whole = header;
    for (const PersonalRecipient& p : personal)
        whole.recipients.push_back({p.number, p.recordedName, p.messageText});
    line("record: header, recipients 2048 requests ahead, close + stamps", medianMs([&] {
             const qint64 key = recordPendingMessage(header);
             std::vector<SentMessageRecord::Recipient> run;
             for (size_t r = 0; r < requests.size(); ++r) {
                 for (const int m : requests[r].members)
                     run.push_back(whole.recipients[size_t(m)]);
                 if ((r + 1) % 2048 == 0 || r + 1 == requests.size()) {
                     addPendingRecipients(key, run);
                     run.clear();
                 }
             }
             completePendingMessage(key, whole);
         }, 5));
    line("  baseline: recordSentMessage of the same rows at once", medianMs([&] { recordSentMessage(whole); }, 5));

    // The gateway's own file where it costs no disk flushes (a memory file
    // system when there is one): the figures are the client's, not the disk's.
    QTemporaryDir simDir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/qinghe-bench-XXXXXX")
                                                                   : QString());
    QProcess simProcess;
    const quint16 port = startSim(simProcess, simDir.path());
    if (port == 0) {
        std::fprintf(stderr, "qinghe-gateway-sim did not start (%s)\n", qPrintable(simProgram()));
        return 1;
    }
    const GatewayEndpoint endpoint{QStringLiteral("127.0.0.1"), port};
    GatewayFields registration;
    registration.AccountNumber = Account;
    registration.AccountPassword = Password;
    DirectGateway gateway(endpoint);
    if (!gateway.run(Gateway::Register, registration, {}).Succeeded) {
        std::fprintf(stderr, "could not register at the local gateway\n");
        return 1;
    }
    currentSession().GatewayAccount = Account;
    currentSession().GatewayPassword = Password;
    currentSession().SmsPrice = Money::fromUnits(1000);

    DirectRequestChannel channel(endpoint);
    const QString plainText = outgoingText(MessageText(boxes.signature, boxes.sender, QStringLiteral("您好")));
    int refused = 0;
    const double simBefore = processCpuMs(simProcess.processId());
    const Timing sequential = once([&] {
        for (const SendListRow& row : rows)
            if (!channel.send(plainInputs(row, plainText)).Succeeded)
                ++refused;
    });
    const double simSequential = processCpuMs(simProcess.processId()) - simBefore;
    SendOutcome out;
    const Timing whole4 = once([&] {
        ComposerBoxes b = boxes;
        out = sendPersonalMessage(b, rows, QString(), QStringLiteral("操作员"), ForbiddenWordList{}, gateway,
                                  channel);
    });
    const double simPersonal = processCpuMs(simProcess.processId()) - simBefore - simSequential;
    line("send: the personal send, 4 requests at a time", whole4);
    line("  baseline: 10,000 plain requests one after another", sequential);
    line("  baseline / 4", Timing{sequential.wall / 4, sequential.cpu / 4});
    std::printf("  personal send: %d sent, %d unsent, %.2f x (baseline / 4); plain refused %d\n", out.sentCount,
                out.unsentCount, whole4.wall / (sequential.wall / 4), refused);
    std::printf("  the local gateway's own processor time: %.0f ms for the plain requests, %.0f ms for the "
                "personal send\n",
                simSequential, simPersonal);

    simProcess.terminate();
    simProcess.waitForFinished(5000);
    Database::close();
    return 0;
}
