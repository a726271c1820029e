#include "support/cli_process.h"

#include "support/test_environment.h"

#include <QProcess>
#include <QProcessEnvironment>

CliRun runCli(const QStringList& arguments, const QByteArray& input, const QString& programDir)
{
    QProcess p;
    if (!programDir.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QINGHE_HOME"), programDir);
        p.setProcessEnvironment(environment);
    }
    p.start(TestEnvironment::binDir() + QStringLiteral("/qinghe-cli"), arguments);
    p.write(input);
    p.closeWriteChannel();
    CliRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
