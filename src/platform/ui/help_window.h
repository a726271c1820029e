#pragma once
#include <QDialog>

class QPushButton;
class QTextBrowser;
class QUrl;

// The manual shown by the program itself, for a desktop that has nothing to
// open web pages with. Its links lead from page to page as in a browser.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* owner = nullptr);

    void showFile(const QString& file);
    // A page of the manual opens here, a web address on the desktop.
    void followLink(const QUrl& link);

    QTextBrowser* Browser = nullptr;
    QPushButton* Button1 = nullptr; // "后退"
    QPushButton* Button2 = nullptr; // "目录"
    QPushButton* Button3 = nullptr; // "关闭"
};

// Shows the file of the manual in the owner's help window, opening one beside
// the owner unless it is open already. The window is not modal: the operator
// reads while working on.
void showHelpWindow(QWidget* owner, const QString& file);
