#pragma once
#include <QString>

// The operator's manual: HTML pages in Chinese, one per window, delivered with
// the program in the folder "help" beside its executable (the program folder
// may be elsewhere: it holds the operator's data, the manual belongs to the
// program). Each window names its page; "index" lists them all.
namespace Help {
inline const QString IndexPage = QStringLiteral("index");

QString folder();
// The file of a page: folder()/<page>.html.
QString pageFile(const QString& page);
// Tests point the manual at a folder of their own; empty drops the override.
void overrideFolder(const QString& folder);
} // namespace Help

// Opens the page of the manual in the desktop's browser, the index when the
// page is missing. Throws AppError with the help system's texts when there is
// no opener or nothing that shows web pages, and when the manual itself is gone.
void ShowHelp(const QString& page = Help::IndexPage);
