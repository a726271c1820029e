#pragma once
class QDialog;

// Runs a dialog modally. The program's runner calls exec(); the tests' runner
// calls the handler they registered for the dialog's class, synchronously.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Returns the dialog's result code (QDialog::Accepted / Rejected or done(n)).
    virtual int run(QDialog& dialog) = 0;

    static ModalRunner& current();
    static void install(ModalRunner* runner); // not owned; nullptr = exec()
};

// Every window opens its modal dialogs through this.
int runModal(QDialog& dialog);
