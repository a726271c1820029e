#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The contact group tree: manages the groups when opened from the main window
// and picks one group for the contact editor, the move dialog and the import.
// The opener reads the result fields after the modal run.
class Tcatekmform : public QDialog {
    Q_OBJECT
public:
    explicit Tcatekmform(QWidget* owner = nullptr);

    // Picker captions: Button1 becomes "确定&A" and the cancel button Button9 is
    // shown. With editingButtonsHidden, EnterPickerMode is applied as well (the
    // contact editor and the move dialog); the import keeps the editing buttons.
    void setPickerMode(bool editingButtonsHidden);
    // Hides the buttons that change groups or move contacts.
    void EnterPickerMode();

    void LoadGroupTree();
    // The path of the selected node ("A\B\"); empty when none is selected.
    QString SelectedGroupPath() const;
    // Selects the node carrying the id; false when no node has it.
    bool FocusGroupNode(qint64 id);

    bool GroupsChanged = false;
    bool ContactsMoved = false;
    bool GroupChosen = false;
    QString ChosenPath;

    QTreeWidget* GroupTree = nullptr;
    QLineEdit* Edit1 = nullptr; // search by mnemonic
    QLineEdit* Edit2 = nullptr; // "分类编码" of the current node
    QLineEdit* Edit3 = nullptr; // "助记码" of the current node
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button9 = nullptr;

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    // Enter in the search field.
    void searchGroups();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidgetItem* selectedNode() const;
    void showCurrentCodes();
    void selectNode(QTreeWidgetItem* item);
    // Puts a new node among its siblings in code order.
    QTreeWidgetItem* insertNode(QTreeWidgetItem* parent, qint64 id, const QString& label, const QString& code,
                                const QString& mnemonic);
};
