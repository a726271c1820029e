// Rules every window of the program keeps. A new window adds one row to
// Windows() below and is held to them from then on.
#include "app/session_state.h"
#include "app/settings.h"
#include "app/ui/change_password_dialog.h"
#include "app/ui/login_window.h"
#include "app/ui/main_window.h"
#include "contacts/ui/contact_editor.h"
#include "contacts/ui/group_move_dialog.h"
#include "contacts/ui/group_name_dialog.h"
#include "contacts/ui/group_search_window.h"
#include "contacts/ui/group_tree_window.h"
#include "exchange/ui/backup_manager_window.h"
#include "exchange/ui/backup_window.h"
#include "sms/ui/chat_form.h"
#include "support/test_environment.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace {
struct WindowEntry {
  const char *name;
  std::function<std::unique_ptr<QWidget>()> make;
};

template <typename Window, typename... Args>
std::function<std::unique_ptr<QWidget>()> make(Args... args) {
  return [=] { return std::unique_ptr<QWidget>(new Window(args...)); };
}

const std::vector<WindowEntry> &Windows() {
  static const std::vector<WindowEntry> windows = {
      {"login", make<Tloginform>()},
      {"change password",
       make<Txgmmform>(QStringLiteral("超级用户"), QString())},
      {"contact book", make<Tsms_lxrForm>(nullptr)},
      {"contact editor", make<TAdd_lxrform>()},
      {"group tree", make<Tcatekmform>()},
      {"group name", make<Tcateaddform>()},
      {"sub-group name",
       [] {
         auto dialog = std::make_unique<Tcateaddform>();
         dialog->ShowSubGroupName();
         return std::unique_ptr<QWidget>(std::move(dialog));
       }},
      {"group move", make<Tcatemoveform>()},
      {"group search", make<Tcatefindform>(QString())},
      {"backup", make<Tbackform>()},
      {"backup manager", make<TbackglForm>()},
      {"gateway status", make<TChatForm>()},
  };
  return windows;
}

// The book opens without questions and without asking any server.
struct WindowEnvironment : TestEnvironment {
  WindowEnvironment() {
    Session().GatewayAccount = QStringLiteral("8001");
    Settings::setLastUpdateCheck(clock.today());
  }
};

bool isInputBox(QWidget *w) {
  return qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
         qobject_cast<QTextEdit *>(w) || qobject_cast<QComboBox *>(w) ||
         qobject_cast<QAbstractSpinBox *>(w);
}

// The line edit inside a date picker or a combo box is a part of that box.
bool isPartOfAnotherBox(QWidget *w, QWidget *window) {
  for (QWidget *up = w->parentWidget(); up && up != window;
       up = up->parentWidget())
    if (isInputBox(up))
      return true;
  return false;
}

QString accessibleName(QWidget *box) {
  QAccessibleInterface *face = QAccessible::queryAccessibleInterface(box);
  return face ? face->text(QAccessible::Name) : QString();
}

void addRows() {
  QTest::addColumn<int>("window");
  for (int i = 0; i < int(Windows().size()); ++i)
    QTest::newRow(Windows()[size_t(i)].name) << i;
}

} // namespace

class TestEveryWindow : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // A screen reader names each box after its label, and a label's mnemonic
  // puts the focus into its box.
  void everyInputBoxIsTiedToItsLabel_data() { addRows(); }
  void everyInputBoxIsTiedToItsLabel() {
    QFETCH(int, window);
    WindowEnvironment env;
    std::unique_ptr<QWidget> w = Windows()[size_t(window)].make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QList<QTabWidget *> tabs = w->findChildren<QTabWidget *>();
    const int pages = tabs.isEmpty() ? 1 : tabs.first()->count();
    for (int page = 0; page < pages; ++page) {
      if (!tabs.isEmpty())
        tabs.first()->setCurrentIndex(page);
      for (QWidget *box : w->findChildren<QWidget *>()) {
        if (!isInputBox(box) || !box->isVisibleTo(w.get()) ||
            isPartOfAnotherBox(box, w.get()))
          continue;
        const QString name = accessibleName(box);
        QVERIFY2(!name.isEmpty(),
                 qPrintable(
                     QStringLiteral("%1 has no label").arg(box->objectName())));
      }
    }
    for (QLabel *label : w->findChildren<QLabel *>()) {
      const qsizetype amp = label->text().indexOf(u'&');
      if (!label->buddy() || amp < 0 || amp + 1 >= label->text().size() ||
          !label->isVisibleTo(w.get()))
        continue;
      w->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(w.get()));
      const QChar letter = label->text().at(amp + 1).toUpper();
      QTest::keyClick(w.get(), Qt::Key(letter.unicode()), Qt::AltModifier);
      QCOMPARE(QApplication::focusWidget(), label->buddy());
    }
  }
};

QTEST_MAIN(TestEveryWindow)
#include "test_every_window.moc"
