#pragma once
#include "platform/clock.h"
#include "support/scripted_prompt.h"
#include "support/recording_desktop.h"

#include <QString>
#include <QTemporaryDir>

// A fresh world for one test: a program folder and a system folder in a
// temporary directory, the delivered data file copied into the program folder
// and opened, a scripted prompt, a recording desktop and a clock set to a
// fixed day. Everything is undone when it goes out of scope.
class TestEnvironment {
public:
    struct Options {
        bool copyDataFile = true;
        bool openDatabase = true;
    };
    TestEnvironment();
    explicit TestEnvironment(const Options& options);
    ~TestEnvironment();

    QString programDir() const;
    QString systemDir() const;
    QString dataFile() const;
    QString programFile(const QString& name) const;

    ScriptedPrompt prompt;
    RecordingDesktop desktop;
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};

    // The delivered (empty) data file the build made.
    static QString deliveredDataFile();
    static QString sourceDir();
    static QString binDir();

private:
    QTemporaryDir m_dir;
};
