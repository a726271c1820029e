#pragma once
#include "contacts/book_in_use.h"
#include "store/sms_group_member_table.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class SmsGroupMemberModel;

// The SMS groups manager: the groups the operator may see, the members of the
// current one, and the commands that change them (written at once). As a
// chooser it only picks a group: the opener reads GroupAccepted and the
// current group's members after the modal run.
class TSMS_qzForm : public QDialog {
    Q_OBJECT
public:
    explicit TSMS_qzForm(QWidget* owner = nullptr);
    ~TSMS_qzForm() override;

    // Hides the commands that change groups or members.
    void setChooserMode();

    // "通讯录导出" writes the members through the export module, which builds
    // on the contact book: the program installs it (linkModules); without
    // one the button stays disabled.
    using MemberExporter = std::function<void(QWidget* owner, std::vector<SmsGroupMember> members)>;
    static void setMemberExporter(MemberExporter exporter);
    static const MemberExporter& memberExporter();

    bool GroupAccepted = false;
    std::optional<qint64> currentGroupId() const;
    // The member rows of the current group as the list shows them.
    std::vector<SmsGroupMember> currentGroupMembers() const;

    QTableWidget* GroupList = nullptr; // "创建日期", "群组名", "备注"
    QLabel* MemberCaption = nullptr;   // "群组电话联系人明单"
    QTableView* MemberList = nullptr;
    QLabel* MemberCount = nullptr;  // how many members the list shows
    QGroupBox* Panel1 = nullptr;    // "短信SMS 群组管理"
    QPushButton* Button1 = nullptr; // "退出"
    QPushButton* Button2 = nullptr; // "添加分类"
    QPushButton* Button3 = nullptr; // "删除分类"
    QPushButton* Button4 = nullptr; // "添加成员"
    QPushButton* Button5 = nullptr; // "编辑分类"
    QPushButton* Button6 = nullptr; // "删除成员"
    QPushButton* Button7 = nullptr; // "选择确定"
    QPushButton* Button8 = nullptr; // "通讯录导出"

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();

private:
    // Lists the visible groups again and makes the group with this id current
    // (else the row at fallbackRow, else the last); its members follow.
    void loadGroups(std::optional<qint64> current, int fallbackRow = 0);
    void showCurrentMembers();
    int currentMemberRow() const;

    QString m_operatorName;
    BookInUse m_book;
    SmsGroupMemberModel* m_members = nullptr;
};

// What the composers and the send-list dialog take from the manager.
struct ChosenSmsGroup {
    qint64 groupId = 0;
    std::vector<SmsGroupMember> members; // in list order
};
enum class SmsGroupPicking {
    MayEditGroups, // the composers: groups and members may be changed on the way
    ChooseOnly,    // the send-list dialog: only "选择确定" and "退出"
};
// Runs the manager modally. The group current when the operator pressed
// "选择确定", with its members; nothing after "退出" or with no group.
std::optional<ChosenSmsGroup> pickSmsGroup(QWidget* owner,
                                           SmsGroupPicking picking = SmsGroupPicking::MayEditGroups);
