#pragma once
#include <QString>

// The operator's manual: HTML pages in Chinese, one per window, delivered with
// the program in the folder "help" beside its executable, or where an
// installation keeps documentation, <prefix>/share/doc/qinghe/manual (the
// program folder may be elsewhere: it holds the operator's data, the manual
// belongs to the program). Each window names its page; "index" lists them all.
namespace Help {
inline const QString IndexPage = QStringLiteral("index");

QString folder();
// The file of a page: folder()/<page>.html.
QString pageFile(const QString& page);
// The file that shows a page: its own, or the index while the page is not
// written. Throws AppError when the manual itself is gone.
QString fileShown(const QString& page);
// Tests point the manual at a folder of their own; empty drops the override.
void overrideFolder(const QString& folder);
} // namespace Help

// Opens the page of the manual in the desktop's browser. False when the
// desktop has no opener or nothing that shows web pages, or it would not open
// the page: the windows then show the manual themselves (platform/ui/help_window.h).
// Throws AppError when the manual itself is gone.
bool ShowHelp(const QString& page = Help::IndexPage);
