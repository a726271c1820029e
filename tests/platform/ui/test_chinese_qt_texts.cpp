/*
 * Checks the texts that Qt supplies by itself after installChineseQtTexts has run on the
 * application: the standard buttons of a message box, and the file dialog built by
 * WidgetPrompt::makeFileDialog. The install happens once, before the tests, and reaches them
 * through the shared qApp. The dialog tests fill a temporary folder, show the dialog without
 * running it modally, and then read its child widgets and item model. The model fills in while
 * events are processed, so its row count is polled before the rows are read.
 */
#include "platform/locale_formats.h"
#include "platform/ui/chinese_qt_texts.h"
#include "platform/ui/widget_prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {
// True as soon as one character lies in U+4E00 to U+9FFF, so a label mixing Chinese with Latin
// letters passes, while an empty one does not.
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
    // QtTest runs this before the first test and skips the others when it fails.
    void initTestCase() { QVERIFY(installChineseQtTexts(*qApp)); }

    void messageBoxButtonsSpeakChinese()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("青禾短信通单机版"), QStringLiteral("要继续吗?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        // Comparing just the beginning leaves room for a shortcut mark such as "(&Y)" after the
        // word.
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
        // Both names match the *.mdb filter, which gives the two rows awaited below; the files can
        // stay empty because the test looks at names alone.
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

        // "fileNameLabel" and "treeView" are object names inside Qt's own file dialog, so these
        // lookups fail with a native one.
        auto* fileNameLabel = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        QVERIFY(fileNameLabel);
        QVERIFY2(hasChinese(fileNameLabel->text()), qPrintable(fileNameLabel->text()));

        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(list && list->isVisible());
        // The file system model reads the folder in the background; QTRY_COMPARE keeps events
        // running until both rows have arrived.
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
        // The name's pixel width plus the icon is the least that shows it uncut. The comparison is
        // strict, since the cell's margins take some room too.
        const int needed = list->fontMetrics().horizontalAdvance(name) + list->iconSize().width();
        QTRY_VERIFY2(list->columnWidth(0) > needed, qPrintable(QString::number(list->columnWidth(0))));
    }

    // The restore's list of files: type names, sizes and dates as the rest of
    // the program writes them, whatever the machine's own language.
    void fileDialogListsInChinese()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("旧备份")));
        QFile f(dir.filePath(QStringLiteral("zaveve2026年12月14日备份.mdb")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(10, 'x'));
        // Closing flushes the ten bytes, so the size on disk is already 10 when the dialog lists
        // the file.
        f.close();
        FileDialogRequest request;
        request.title = QStringLiteral("通讯录备份与恢复");
        request.directory = dir.path();
        request.filter = QStringLiteral("mdb|*.mdb");
        const auto dialog = WidgetPrompt::makeFileDialog(request, QFileDialog::AcceptOpen);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(list);
        const QAbstractItemModel* model = list->model();
        // The folder is one of the two rows although its name does not match the filter.
        QTRY_COMPARE(model->rowCount(list->rootIndex()), 2);
        QHash<QString, QStringList> rows;
        for (int r = 0; r < 2; ++r) {
            QStringList columns;
            // Columns 1 to 3 are size, type and date, and land in the list at 0 to 2: value(1)
            // below is the type. Keying the rows by name makes the test independent of the sort
            // order.
            for (int c = 1; c < 4; ++c)
                columns << model->index(r, c, list->rootIndex()).data().toString();
            rows.insert(model->index(r, 0, list->rootIndex()).data().toString(), columns);
        }
        const QStringList folder = rows.value(QStringLiteral("旧备份"));
        const QStringList file = rows.value(QStringLiteral("zaveve2026年12月14日备份.mdb"));
        QCOMPARE(folder.value(1), QStringLiteral("文件夹"));
        QCOMPARE(file.value(0), QStringLiteral("10 字节"));
        const QDateTime written = QFileInfo(f.fileName()).lastModified();
        QCOMPARE(file.value(2), LocaleFormats::formatShortDateTime(written));
        QCOMPARE(folder.value(2), LocaleFormats::formatShortDateTime(
                                      QFileInfo(dir.filePath(QStringLiteral("旧备份"))).lastModified()));
        // A file's type is the desktop's name for it (JET 数据库), so only these:
        for (const QString& text : {folder.value(1), folder.value(2), file.value(0), file.value(2)})
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(text));
    }
};

QTEST_MAIN(TestChineseQtTexts)
#include "test_chinese_qt_texts.moc"
