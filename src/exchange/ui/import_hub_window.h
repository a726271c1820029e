#pragma once
#include <QDialog>

class QPushButton;

// The import and export hub of the main window's "导入导出": the two ways in
// (a phone's or mail client's contacts file, a spreadsheet), the export and
// the help. The opener reads ImportDone and ExportChosen after the modal run.
class TOutINForm : public QDialog {
    Q_OBJECT
public:
    explicit TOutINForm(QWidget* owner = nullptr);

    bool ImportDone = false;   // a file was chosen on either route
    bool ExportChosen = false; // the operator asked for the export
    // False when an import wrote contacts that the running contact book did
    // not take in one by one: the opener reads the book again.
    bool ContactsFollowed = true;

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;

public Q_SLOTS:
    void Button1Click(); // contacts of a phone or mail client
    void Button2Click(); // a spreadsheet
    void Button3Click(); // export
    void Button4Click(); // help
    void Button5Click(); // 取消退出
};
