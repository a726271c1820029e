#pragma once
#include <QString>

struct FileDialogRequest {
    QString title;
    QString directory;     // folder the dialog starts in
    QString filter;        // "description|*.ext" pairs as the windows give them
    QString defaultSuffix; // e.g. "mdb"
    QString fileName;      // preset name (save dialogs)
};

// Every message box, question and file dialog of the program goes through the
// installed Prompt. The program installs one that shows real boxes; tests
// install a scripted one that answers from a queue and records the texts.
class Prompt {
public:
    virtual ~Prompt() = default;
    virtual void information(const QString& text) = 0;
    // The standard error box (uncaught errors, failures the Parts call errors).
    virtual void error(const QString& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString& text) = 0;
    // Empty text when the operator cancels.
    virtual QString openFile(const FileDialogRequest& request) = 0;
    virtual QString saveFile(const FileDialogRequest& request) = 0;

    static Prompt& current();
    // Installs a prompt (not owned). Until one is installed, boxes go to stderr
    // and questions answer No, so a headless tool never blocks.
    static void install(Prompt* prompt);
};
