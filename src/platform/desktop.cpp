#include "platform/desktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {
class XdgDesktop final : public Desktop {
public:
    bool openUrl(const QString& url) override { return open(url); }
    bool openFile(const QString& path) override { return open(QFileInfo(path).absoluteFilePath()); }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
    bool showInFileManager(const QString& path) override
    {
        return showItem(QFileInfo(path).absoluteFilePath()) || open(QFileInfo(path).absolutePath());
    }
    bool hasOpener() override { return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty(); }
    bool hasHandlerFor(const QString& path) override
    {
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (xdgMime.isEmpty())
            return false;
        QProcess query;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("filetype"), path});
        if (!query.waitForFinished(3000))
            return false;
        const QString type = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
        if (type.isEmpty())
            return false;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
        if (!query.waitForFinished(3000))
            return false;
        return !query.readAllStandardOutput().trimmed().isEmpty();
    }

private:
    // The freedesktop.org file manager interface selects the file in its
    // folder, as "explorer /select," does; a file manager that is installed
    // but not running is started by the bus.
    static bool showItem(const QString& file)
    {
        const QString service = QStringLiteral("org.freedesktop.FileManager1");
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface())
            return false;
        const bool offered = bus.interface()->isServiceRegistered(service).value() ||
                             bus.interface()->activatableServiceNames().value().contains(service);
        if (!offered)
            return false;
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, QStringLiteral("/org/freedesktop/FileManager1"), service, QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
        const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    static bool open(const QString& target)
    {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty())
            return false;
        return QProcess::startDetached(opener, {target});
    }
};

XdgDesktop xdgDesktop;
Desktop* installed = nullptr;
} // namespace

Desktop& Desktop::current()
{
    return installed ? *installed : xdgDesktop;
}

void Desktop::install(Desktop* desktop)
{
    installed = desktop;
}
