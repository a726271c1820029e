/*
 * Requests to open or start something are appended to public lists and answered at once, so
 * nothing leaves the test; only openUrl can be told to fail.
 */
#include "support/recording_desktop.h"

bool RecordingDesktop::openUrl(const QString& url)
{
    openedUrls << url;
    return urlsOpen;
}

bool RecordingDesktop::openFile(const QString& path)
{
    openedFiles << path;
    return true;
}

bool RecordingDesktop::startProgram(const QString& program, const QStringList& arguments)
{
    startedPrograms << (QStringList{program} + arguments);
    return true;
}

bool RecordingDesktop::showInFileManager(const QString& path)
{
    shownInFileManager << path;
    return true;
}
