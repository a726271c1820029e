#include "platform/ui/chinese_qt_texts.h"
#include "platform/ui/widget_prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {
bool hasChinese(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}
} // namespace

// What Qt itself shows: its message-box buttons and its file dialog.
class TestChineseQtTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(InstallChineseQtTexts(*qApp)); }

    void messageBoxButtonsSpeakChinese()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("青禾短信通单机版"), QStringLiteral("要继续吗?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        QVERIFY(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));
        QVERIFY(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
        QVERIFY(box.button(QMessageBox::Ok)->text().startsWith(QStringLiteral("确定")));
        QVERIFY(box.button(QMessageBox::Cancel)->text().startsWith(QStringLiteral("取消")));
    }

    // The restore picks a backup among names that differ only at their end;
    // the longest are the copies kept before a restore.
    void fileDialogIsChineseAndShowsWholeBackupNames()
    {
        QTemporaryDir dir;
        const QString name = QStringLiteral("zaveve2026年12月14日10时05分09秒恢复前备份.mdb");
        for (const QString& file : {name, QStringLiteral("zaveve2026年12月14日备份.mdb")}) {
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        FileDialogRequest request;
        request.title = QStringLiteral("通讯录备份与恢复");
        request.directory = dir.path();
        request.filter = QStringLiteral("mdb|*.mdb");
        const auto dialog = WidgetPrompt::makeFileDialog(request, QFileDialog::AcceptOpen);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

        auto* fileNameLabel = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        QVERIFY(fileNameLabel);
        QVERIFY2(hasChinese(fileNameLabel->text()), qPrintable(fileNameLabel->text()));

        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(list && list->isVisible());
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
        const int needed = list->fontMetrics().horizontalAdvance(name) + list->iconSize().width();
        QTRY_VERIFY2(list->columnWidth(0) > needed, qPrintable(QString::number(list->columnWidth(0))));
    }
};

QTEST_MAIN(TestChineseQtTexts)
#include "test_chinese_qt_texts.moc"
