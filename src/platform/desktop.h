#pragma once
#include <QString>
#include <QStringList>

// The desktop shell: web pages, files opened with their handler, programs
// started with a command line. The program uses xdg-open; tests install a
// recorder.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QString& url) = 0;
    // Opens a file with the desktop's handler for its type.
    virtual bool openFile(const QString& path) = 0;
    // Starts a program detached; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    // Shows the file selected in its folder by the file manager that offers
    // org.freedesktop.FileManager1 on the session bus, else opens its folder.
    virtual bool showInFileManager(const QString& path) = 0;
    // Whether any handler is registered for files like this one.
    virtual bool hasHandlerFor(const QString& path) = 0;
    // Whether the desktop's opener itself is there at all.
    virtual bool hasOpener() = 0;

    static Desktop& current();
    static void install(Desktop* desktop); // not owned; nullptr = xdg-open
};
