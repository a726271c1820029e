#pragma once
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// One common phrase and its category, new or edited. "确定" refuses a blank
// phrase and one longer than the data file keeps; the opener writes it.
class TbzbjForm : public QDialog {
    Q_OBJECT
public:
    explicit TbzbjForm(QWidget* owner = nullptr);

    QString category() const;
    QString content() const;
    void setPhrase(const QString& category, const QString& content);

    QLineEdit* Edit1 = nullptr;      // "分类"
    QPlainTextEdit* Memo1 = nullptr; // the phrase
    QPushButton* Button1 = nullptr;  // "确定"
    QPushButton* Button2 = nullptr;  // "取消"
    QPushButton* Button3 = nullptr;  // "搜索"

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button3Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
