// One mail with a 20 MB attachment to 16 recipients through a local SMTP
// server (tools/smtp-sink on loopback, no TLS so that only our own work
// counts): the program's send (our MIME writer feeding libcurl on the sender
// thread, status and work events handed to the main thread) beside the same
// file handed to libcurl directly (its own MIME and base64). CPU time of the
// whole process, the peak memory each adds, and how the main thread kept up:
// the work events it took and the longest pause of a 10 ms timer.
//   bench_mail_send [MEGABYTES] [RUNS]
#include "mail/mail_message.h"
#include "mail/sender_thread.h"
#include "sample_book_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <curl/curl.h>

#include <cstdio>

namespace {
using BenchBook::cpuMs;

// Peak resident memory since the last reset, in MB.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto m = QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024 : -1;
}
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto m = QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024 : -1;
}
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QStringList recipients()
{
    QStringList to;
    for (int i = 0; i < 16; ++i)
        to << QStringLiteral("r%1@example.cn").arg(i);
    return to;
}

struct Run {
    double wall = 0;
    double cpu = 0;
    double memory = 0; // peak above the resident size at the start, MB
    int workEvents = 0;
    double longestPause = 0; // ms between two ticks of a 10 ms timer
    bool ok = false;
};

Run programSend(quint16 port, const QString& file)
{
    OutgoingMail mail;
    mail.from = QStringLiteral("me@example.cn");
    mail.to = recipients();
    mail.subject = QStringLiteral("大附件");
    mail.htmlLines = htmlBodyLines(QStringLiteral("张三"), {QStringLiteral("见附件")});
    mail.attachments = {file};
    SmtpAccount account;
    account.host = QStringLiteral("127.0.0.1");
    account.port = port;
    account.security = Settings::MailSecurity::None;

    Run r;
    resetPeak();
    const double base = residentMb();
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuMs();
    TSenderThread worker(account, mail);
    QEventLoop loop;
    QObject receiver;
    QObject::connect(&worker, &TSenderThread::work, &receiver, [&](qint64, qint64) { ++r.workEvents; },
                     Qt::BlockingQueuedConnection);
    QObject::connect(&worker, &TSenderThread::status, &receiver, [&](const QString& s) {
        if (s.startsWith(QStringLiteral("Disconnected")))
            loop.quit();
    }, Qt::BlockingQueuedConnection);
    QTimer tick;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        r.longestPause = std::max(r.longestPause, double(sinceTick.restart()));
    });
    tick.start(10);
    worker.start();
    loop.exec();
    worker.wait();
    r.cpu = cpuMs() - cpu0;
    r.wall = double(wall.elapsed());
    r.memory = peakMb() - base;
    r.ok = worker.accepted();
    return r;
}

size_t noBody(char*, size_t size, size_t count, void*)
{
    return size * count;
}

Run curlDirect(quint16 port, const QString& file)
{
    Run r;
    resetPeak();
    const double base = residentMb();
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuMs();
    CURL* c = curl_easy_init();
    const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(port);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, "<me@example.cn>");
    curl_slist* rcpt = nullptr;
    for (const QString& to : recipients())
        rcpt = curl_slist_append(rcpt, QByteArray('<' + to.toUtf8() + '>').constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_slist* headers = curl_slist_append(nullptr, "Subject: big");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_mime* mime = curl_mime_init(c);
    curl_mimepart* text = curl_mime_addpart(mime);
    curl_mime_data(text, "<html><body>see attachment</body></html>", CURL_ZERO_TERMINATED);
    curl_mime_type(text, "text/html; charset=UTF-8");
    curl_mimepart* part = curl_mime_addpart(mime);
    const QByteArray path = file.toLocal8Bit();
    curl_mime_filedata(part, path.constData());
    curl_mime_encoder(part, "base64");
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, noBody);
    const CURLcode code = curl_easy_perform(c);
    r.ok = code == CURLE_OK;
    if (!r.ok)
        std::fprintf(stderr, "libcurl: %s\n", curl_easy_strerror(code));
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(c);
    r.cpu = cpuMs() - cpu0;
    r.wall = double(wall.elapsed());
    r.memory = peakMb() - base;
    return r;
}

void print(const char* what, const Run& r)
{
    std::printf("%-34s %8.0f ms wall %8.0f ms cpu %7.1f MB peak added %6d work events %6.0f ms longest pause %s\n",
                what, r.wall, r.cpu, r.memory, r.workEvents, r.longestPause, r.ok ? "" : "FAILED");
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 20;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("附件.bin"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int m = 0; m < megabytes; ++m) {
            for (qsizetype i = 0; i < block.size(); ++i)
                block[i] = char((i * 131 + m * 7) % 251);
            f.write(block);
        }
    }
    QProcess sink;
    sink.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(QINGHE_SOURCE_DIR "/tools/smtp-sink/smtp_sink.py"), QStringLiteral("--out"),
                dir.filePath(QStringLiteral("mails"))});
    QByteArray out;
    while (!out.contains('\n') && sink.waitForReadyRead(15000))
        out += sink.readAllStandardOutput();
    const auto m = QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\d+)")).match(QString::fromLatin1(out));
    if (!m.hasMatch()) {
        std::fprintf(stderr, "the local SMTP server did not start: %s\n", sink.readAllStandardError().constData());
        return 1;
    }
    const quint16 port = quint16(m.captured(1).toUInt());
    std::printf("one mail, %d MB attachment, 16 recipients, local server, %d runs each (medians)\n", megabytes, runs);
    std::vector<Run> ours, direct;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(programSend(port, file));
        direct.push_back(curlDirect(port, file));
        // The server keeps its folder; only the mails go.
        QDir mails(dir.filePath(QStringLiteral("mails")));
        for (const QString& name : mails.entryList(QDir::Files))
            mails.remove(name);
    }
    const auto median = [](std::vector<Run> v) {
        std::sort(v.begin(), v.end(), [](const Run& a, const Run& b) { return a.cpu < b.cpu; });
        return v[v.size() / 2];
    };
    print("program (sender thread)", median(ours));
    print("baseline: libcurl MIME directly", median(direct));
    std::printf("attachment %d MB\n", megabytes);
    sink.terminate();
    sink.waitForFinished();
    BenchBook::printProcessCpu();
    return 0;
}
