#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// One run of the built qinghe-cli, as a shell or cron runs it.
struct CliRun {
    int exitCode = -1; // -1 when it did not end by itself within a minute
    QString out;
    QStringList lines; // the lines of out, empty ones left out
    QString err;
};

// input is all its standard input; programDir, when given, is its QINGHE_HOME.
CliRun runCli(const QStringList& arguments, const QByteArray& input = {}, const QString& programDir = {});
