#pragma once
#include "platform/desktop.h"

// A Desktop for tests: records what would have been opened or started.
class RecordingDesktop final : public Desktop {
public:
    bool openUrl(const QString& url) override;
    bool openFile(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    bool showInFileManager(const QString& path) override;
    bool hasHandlerFor(const QString&) override { return handlerPresent; }
    bool hasOpener() override { return openerPresent; }

    bool openerPresent = true;
    bool urlsOpen = true; // openUrl succeeds
    bool handlerPresent = true;
    QStringList openedUrls;
    QStringList openedFiles;
    QList<QStringList> startedPrograms; // program followed by its arguments
    QStringList shownInFileManager;
};
