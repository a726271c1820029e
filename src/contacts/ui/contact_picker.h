#pragma once
#include "contacts/book_in_use.h"
#include "contacts/contact_filter.h"
#include "contacts/contact_selection.h"
#include "contacts/ui/contact_group_tree.h"

#include <QDialog>

#include <memory>
#include <optional>

class ContactBook;
class ContactFilterBar;
class ContactListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class SelectionListModel;

// What the SMS and the e-mail picker share: the contact book filtered as in
// the main window beside the group tree, and the list of chosen contacts in
// sms_chose, emptied when the picker opens. The opener reads Accepted and the
// rows of sms_chose after the modal run. Tfind_lxrForm and Tfind_emForm say
// how they differ.
class ContactPicker : public QDialog {
    Q_OBJECT
public:
    ~ContactPicker() override;

    // The group tree's entry of the contacts without group.
    static inline const QString UngroupedEntry = QStringLiteral("未分组练习人");

    bool Accepted = false;

    ContactListModel* contactModel() const { return m_model; }
    SelectionListModel* selectionModel() const { return m_selection; }
    const ContactFilter& contactFilter() const { return m_filter; }
    // The contact of the list's current row.
    std::optional<qint64> currentContactId() const;

    QLabel* Label1 = nullptr;              // what the list is for
    QLabel* Label2 = nullptr;              // "双击或按shift 键选择"
    QLineEdit* Edit5 = nullptr;            // name
    QLineEdit* Edit1 = nullptr;            // company
    QLineEdit* Edit3 = nullptr;            // mobile
    QLineEdit* Edit4 = nullptr;            // department
    QLineEdit* Edit6 = nullptr;            // post
    QComboBox* ComboBox2 = nullptr;        // "生日提醒"
    QLabel* Label3 = nullptr;              // "未短信"
    QComboBox* ComboBox3 = nullptr;        // days without SMS
    ContactGroupTree* GroupTree = nullptr; // "联系人分组选择"
    QLabel* ListCaption = nullptr;         // "通讯录:" and the group path
    QTableView* ContactList = nullptr;
    QLabel* Label4 = nullptr;         // above the chosen contacts
    QTableView* ChosenList = nullptr; // the rows of sms_chose
    QLabel* ListCount = nullptr;      // how many contacts the list shows
    QLabel* ChosenCount = nullptr;    // how many are chosen
    QPushButton* Button1 = nullptr;   // "确定&W"
    QPushButton* Button2 = nullptr;   // "全部添加"
    QPushButton* Button3 = nullptr;   // "添加&A"
    QPushButton* Button4 = nullptr;   // "清空"
    QPushButton* Button5 = nullptr;   // "删除"
    QPushButton* Button6 = nullptr;   // "取消&C"
    QPushButton* Button7 = nullptr;   // "历史短信"
    QPushButton* Button8 = nullptr;   // "清查询条件输入"

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button3Click() { AddOne(); }
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button8Click() { ClearFilter(); }
    // Adds the current contact to the chosen ones by the picker's rule.
    void AddOne();
    void ApplyFilter();
    void ClearFilter();

protected:
    enum class Kind { Sms, Email };
    ContactPicker(Kind kind, QWidget* owner);

    // The contact of the current row as the book holds it, or none.
    std::optional<int> currentSlot() const;
    ContactBook* book() const { return m_book.get(); }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFilterBar();
    QWidget* buildTreePanel();
    QWidget* buildListPanel();
    QWidget* buildChosenPanel();
    QWidget* buildButtons();
    void groupEntryChanged(const QString& path);
    void addCurrentAndStepDown();
    void showCounts();

    Kind m_kind;
    ContactFilter m_filter;
    BookInUse m_book;
    ContactListModel* m_model = nullptr;
    SelectionListModel* m_selection = nullptr;
    ContactFilterBar* m_filterBar = nullptr;
    bool m_clearing = false;
};
