#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// The gateway's online copy of the address book: upload it (replacing the
// online copy or adding to it) and download it into the contact book. The
// main window closes its contact list before and rebuilds its group tree and
// reloads the list afterwards.
class Tupdownform : public QDialog {
    Q_OBJECT
public:
    explicit Tupdownform(QWidget* owner = nullptr);
    ~Tupdownform() override;

    QLineEdit* Edit1 = nullptr; // the fee of the last transfer

public Q_SLOTS:
    void Button1Click(); // upload, replacing the online copy
    void Button2Click(); // upload, adding to the online copy
    void Button3Click(); // download and import
    void Button4Click(); // the vendor's service page
    void Button5Click(); // close

private:
    // Runs one transfer with the buttons locked: the import lets the window
    // take events while it runs, and a second transfer must not start inside it.
    template <typename Transfer> void runLocked(Transfer transfer);

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
};
