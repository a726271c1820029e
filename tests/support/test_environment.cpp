/*
 * Replaces process-wide paths and services with ones this object owns, then prepares the session
 * and the database. The folders are made and announced first, and the data file is in place before
 * the connection string and the database use it. As all of this is global, two environments alive
 * at once would overwrite each other.
 */
#include "support/test_environment.h"

#include "platform/app_paths.h"
#include "platform/desktop.h"
#include "platform/end_process.h"
#include "platform/prompt.h"
#include "session/session_state.h"
#include "store/connection_string.h"
#include "store/database.h"

#include <QDir>
#include <QFile>

TestEnvironment::TestEnvironment() : TestEnvironment(Options{}) {}

TestEnvironment::TestEnvironment(const Options& options)
{
    Q_ASSERT(m_dir.isValid());
    QDir(m_dir.path()).mkpath(QStringLiteral("program"));
    QDir(m_dir.path()).mkpath(QStringLiteral("system"));
    QDir(m_dir.path()).mkpath(QStringLiteral("temp"));
    AppPaths::overrideProgramDir(programDir());
    AppPaths::overrideSystemDir(systemDir());
    AppPaths::overrideTempDir(m_dir.filePath(QStringLiteral("temp")));
    Prompt::install(&prompt);
    Desktop::install(&desktop);
    Clock::install(&clock);
    // Code that would end the program throws instead, so a test can catch ProcessEnded and go on.
    setEndProcessHandler([] { throw ProcessEnded{}; });
    resetSession();
    // A window that asks the gateway (the version check) meets a closed local
    // port at once instead of looking up the vendor's host; tests that talk to
    // the local gateway set these themselves.
    qputenv("QINGHE_GATEWAY_HOST", "127.0.0.1");
    qputenv("QINGHE_GATEWAY_PORT", "1");
    if (options.copyDataFile) {
        if (!QFile::copy(deliveredDataFile(), dataFile()))
            Database::createDataFile(dataFile());
        // QFile::copy carries the permissions over, so a read-only original would otherwise give a
        // data file that cannot be written.
        QFile::setPermissions(dataFile(), QFile::ReadOwner | QFile::WriteOwner);
        currentSession().ConnectionString = ConnectionString::build(dataFile());
        if (options.openDatabase) {
            QString error;
            if (!Database::open(dataFile(), &error))
                qFatal("cannot open the test data file: %s", qPrintable(error));
        }
    }
}

TestEnvironment::~TestEnvironment()
{
    // Closed while the file still exists: m_dir is a member and removes its folder only after this
    // body has run. The prompt, desktop and clock are members too, so they are uninstalled before
    // they are destroyed.
    Database::close();
    Prompt::install(nullptr);
    Desktop::install(nullptr);
    Clock::install(nullptr);
    setEndProcessHandler({});
    resetSession();
    qunsetenv("QINGHE_GATEWAY_HOST");
    qunsetenv("QINGHE_GATEWAY_PORT");
    AppPaths::overrideProgramDir({});
    AppPaths::overrideSystemDir({});
    AppPaths::overrideTempDir({});
}

QString TestEnvironment::programDir() const { return m_dir.filePath(QStringLiteral("program")); }
QString TestEnvironment::systemDir() const { return m_dir.filePath(QStringLiteral("system")); }
QString TestEnvironment::dataFile() const { return programFile(QStringLiteral("zaveve.mdb")); }
QString TestEnvironment::programFile(const QString& name) const { return programDir() + u'/' + name; }

QString TestEnvironment::deliveredDataFile() { return qEnvironmentVariable("QINGHE_DELIVERED_DATAFILE"); }
QString TestEnvironment::sourceDir() { return qEnvironmentVariable("QINGHE_SOURCE_DIR"); }
QString TestEnvironment::binDir() { return qEnvironmentVariable("QINGHE_BIN_DIR"); }
