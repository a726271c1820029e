#pragma once
#include "contacts/contact_book.h"
#include "contacts/contact_filter.h"

#include <QDialog>

#include <array>
#include <optional>
#include <vector>

class ContactFilterBar;
class ContactGroupTree;
class ContactListModel;
class QComboBox;
class QLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class Gateway;

// The contact book, shown modally after a successful login; closing it ends
// the program. Every other module opens from its toolbar as a modal dialog.
class Tsms_lxrForm : public QDialog {
    Q_OBJECT
public:
    // The book's options decide how many rows are read before the window shows
    // and how many at a time after (tests give small ones).
    explicit Tsms_lxrForm(QWidget* owner = nullptr, const ContactBook::Options& bookOptions = {});
    ~Tsms_lxrForm() override;

    // The group tree's entry of the contacts without group.
    static inline const QString UngroupedEntry = QStringLiteral("未分组联系人");
    static inline const QString DefaultListCaption =
        QStringLiteral("分组通讯录 提示：联系人 公司可输入拼音编码查询 按F1调取帮助");
    // The width of the list the remembered column widths are scaled from.
    static constexpr int DesignListWidth = 752;
    // The window's size when it opens, on a screen large enough for it (a
    // 1280x900 screen is): every list column shows without scrolling sideways.
    static constexpr QSize DefaultSize{1240, 820};
    static constexpr int RememberedColumns = 11;

    ContactBook* contactBook() const { return m_book; }
    ContactListModel* contactModel() const { return m_model; }
    const ContactFilter& contactFilter() const { return m_filter; }
    std::vector<qint64> selectedContactIds() const;
    std::optional<qint64> currentContactId() const;

    // The version check, asking through the given gateway (tests and benchmarks
    // give their own); the window's own runs behind the status window.
    bool CheckForUpdate(Gateway& gateway);

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click(); // the synchronisation from the business suite (hidden)
    void Button6Click();
    void Button7Click(); // 导入导出
    void Button10Click();
    void Button11Click();
    void Button8Click() { ClearFilter(); }
    void Button9Click() { ExportList(); }
    void Button12Click();
    void Button15Click();
    void Button16Click();
    void Button17Click();
    void Button18Click();
    // Writes the rows the operator selected (two or more), else every row that
    // passes the filter, in the list's order, in all seventeen columns (see
    // exchange/contact_export.h).
    void ExportList();
    void Button19Click(); // 发送邮件
    // The SMS menu (短信工具).
    void openBirthdayGreetings();
    void openOptOutList();
    void ApplyFilter();
    void ClearFilter();
    void RebuildGroupTree();
    void ReloadContacts();
    bool CheckForUpdate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize defaultSize() const;
    void buildToolbar(QLayout* row);
    QWidget* buildFilterBar();
    QWidget* buildTreePanel();
    QWidget* buildListPanel();
    QWidget* buildDetailPanel();
    void readCategoryList();
    void endWithDamagedDataFile();
    void askForGatewayAccount();
    void groupEntryChanged(const QString& path);
    void showCurrentContact();
    void makeFirstRowCurrentIfNone();
    void updateFooter();
    void rememberColumnWidths();
    void scaleColumnWidths();
    void editCurrentContact();
    // Makes the contact the current row, fetching rows up to it if needed;
    // false when the list does not show it.
    bool showContact(qint64 id);
    void showLoadProgress(int loaded, int expected);
    void loadEnded();

    ContactFilter m_filter;
    ContactBook* m_book = nullptr;
    ContactListModel* m_model = nullptr;
    // The contact that was current when the list was read again, made current
    // once its row has arrived.
    std::optional<qint64> m_currentAfterLoad;
    QString m_operatorName;
    std::array<int, RememberedColumns> m_columnWidths{};
    bool m_scalingColumns = false;
    bool m_clearing = false;

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* Button12 = nullptr;
    QPushButton* Button15 = nullptr;
    QPushButton* Button16 = nullptr;
    QPushButton* Button17 = nullptr;
    QPushButton* Button18 = nullptr;
    QPushButton* Button19 = nullptr;
    QPushButton* Button20 = nullptr; // 短信工具: 生日祝福, 退订号码
    QLabel* Label21 = nullptr;
    ContactFilterBar* m_filterBar = nullptr; // Edit1 .. Edit7, the birthday choice ComboBox2
    QComboBox* ComboBox1 = nullptr;          // hidden category list
    ContactGroupTree* m_tree = nullptr;
    QTableView* m_list = nullptr;
    QLabel* m_listCaption = nullptr;
    QLabel* m_companyFooter = nullptr;
    QLabel* m_loadProgress = nullptr;
    QWidget* m_footer = nullptr;
    QLineEdit* m_detailName = nullptr;
    QLineEdit* m_detailFax = nullptr;
    QLineEdit* m_detailQq = nullptr;
    QLineEdit* m_detailMsn = nullptr;
    QPlainTextEdit* m_detailOther = nullptr;
    QLineEdit* m_detailAddress = nullptr;
    QLineEdit* m_detailEmail = nullptr;
};
