// The naming rule of CODING.md, checked on the sources: our own functions and
// methods are camelCase; a capitalised one is a type's constructor, a
// window's handler (Button1Click) or a name the product gave it and operators'
// files and scripts know (NextGroupCode), which keeps its form.
#include "support/test_environment.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {
// Functions the product names and that keep their form.
const QSet<QString>& productNames()
{
    static const QSet<QString> names = {
        QStringLiteral("AcceptContact"),        QStringLiteral("AddOne"),
        QStringLiteral("ApplyFilter"),          QStringLiteral("Base64Decode"),
        QStringLiteral("Base64Encode"),         QStringLiteral("ChangeAccountInfo"),
        QStringLiteral("CheckForUpdate"),       QStringLiteral("CleanFileName"),
        QStringLiteral("ClearFilter"),          QStringLiteral("CodeOf"),
        QStringLiteral("CountProcesses"),       QStringLiteral("CreateShortcuts"),
        QStringLiteral("DecryptContent"),       QStringLiteral("DownloadBook"),
        QStringLiteral("EncryptContent"),       QStringLiteral("EndProcessNow"),
        QStringLiteral("EnterPickerMode"),      QStringLiteral("Exchange"),
        QStringLiteral("ExportList"),
        QStringLiteral("FocusGroupNode"),       QStringLiteral("GetAccountInfo"),
        QStringLiteral("GetProgramVersion"),    QStringLiteral("GroupFullName"),
        QStringLiteral("IsAllLetters"),         QStringLiteral("IsGroupNameFree"),
        QStringLiteral("IsMobileNumber"),       QStringLiteral("IsMobileNumberStrict"),
        QStringLiteral("IsProcessRunning"),     QStringLiteral("IsValidEmail"),
        QStringLiteral("LoadFromExchangeFile"), QStringLiteral("LoadGroupTree"),
        QStringLiteral("LoadImportFile"),       QStringLiteral("LoadMailSettings"),
        QStringLiteral("LookupCode"),           QStringLiteral("MergeStagedImport"),
        QStringLiteral("MessageText"),          QStringLiteral("NewPassword"),
        QStringLiteral("NextGroupCode"),        QStringLiteral("PinyinCode"),
        QStringLiteral("RebuildGroupTree"),     QStringLiteral("RefreshList"),
        QStringLiteral("Register"),             QStringLiteral("ReloadContacts"),
        QStringLiteral("RunSuiteSync"),         QStringLiteral("SMTPStatus"),
        QStringLiteral("SMTPWork"),             QStringLiteral("SaveMailSettings"),
        QStringLiteral("Search"),               QStringLiteral("SelectedGroupPath"),
        QStringLiteral("SendMessages"),         QStringLiteral("SendResult"),
        QStringLiteral("SettingsComplete"),     QStringLiteral("ShowHelp"),
        QStringLiteral("ShowNumberHistory"),    QStringLiteral("ShowRecipients"),
        QStringLiteral("StepProgress"),         QStringLiteral("StoreDownloadedBook"),
        QStringLiteral("SyncCustomers"),        QStringLiteral("SyncEmployees"),
        QStringLiteral("SyncMembers"),          QStringLiteral("SyncSuppliers"),
        QStringLiteral("UploadBook"),           QStringLiteral("UpsertSyncedContact"),
        QStringLiteral("WriteLastEntry"),       QStringLiteral("WriteLoginMemory"),
        // libFuzzer's entry points.
        QStringLiteral("LLVMFuzzerTestOneInput"), QStringLiteral("LLVMFuzzerInitialize"),
    };
    return names;
}

// Button1Click, Edit2Change, FormShow: a control's (or the form's) event.
bool isHandler(const QString& name)
{
    static const QRegularExpression handler(QStringLiteral(
        "^(Form|[A-Z][A-Za-z]*[0-9]+)(Click|DblClick|Change|Enter|Exit|KeyPress|KeyDown|KeyUp|Show|Close|"
        "Create|Destroy|Activate|Timer|Select)$"));
    return handler.match(name).hasMatch();
}

// The text with comments and string and character literals blanked, lines kept.
QString withoutCommentsAndLiterals(const QString& text)
{
    QString out = text;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out[k] != u'\n')
                out[k] = u' ';
    };
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'/' && i + 1 < n && text.at(i + 1) == u'/') {
            qsizetype end = text.indexOf(u'\n', i);
            end = end < 0 ? n : end;
            blank(i, end);
            i = end;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == u'R' && i + 1 < n && text.at(i + 1) == u'"') {
            const qsizetype open = text.indexOf(u'(', i);
            const QString close = u')' + text.mid(i + 2, open - i - 2) + u'"';
            qsizetype end = open < 0 ? n : text.indexOf(close, open);
            end = end < 0 ? n : end + close.size();
            blank(i, end);
            i = end;
        } else if (c == u'"' || (c == u'\'' && !(i > 0 && text.at(i - 1).isDigit()))) {
            qsizetype k = i + 1;
            while (k < n && text.at(k) != c && text.at(k) != u'\n')
                k += text.at(k) == u'\\' ? 2 : 1;
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// Class, struct, enum and alias names, and macros: capitalised by rule.
QSet<QString> typeNamesIn(const QString& code)
{
    static const QRegularExpression declared(
        QStringLiteral(R"(\b(?:class|struct|union|enum(?:\s+class)?|namespace)\s+(\w+)|\busing\s+(\w+)\s*=)"));
    QSet<QString> names;
    QRegularExpressionMatchIterator it = declared.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        names.insert(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    }
    return names;
}

// "path:line: name" for each function declared or defined with a capital
// that is neither a type, a handler nor a product name.
QStringList misnamedFunctions(const QString& path, const QString& text, const QSet<QString>& types)
{
    // A name in declaration place: after a type (a word, '>', '*' or '&'),
    // optionally qualified, before its parameter list.
    static const QRegularExpression declaration(
        QStringLiteral(R"((\w+|>)[\s*&]*[\s*&](?:\w+::)*([A-Z]\w*)\s*\(\s*(-?\d)?)"));
    static const QSet<QString> notTypes = {
        QStringLiteral("return"), QStringLiteral("new"),     QStringLiteral("throw"),  QStringLiteral("else"),
        QStringLiteral("case"),   QStringLiteral("delete"),  QStringLiteral("sizeof"), QStringLiteral("co_return"),
        QStringLiteral("emit"),   QStringLiteral("typename"), QStringLiteral("goto"),
    };
    const QString code = withoutCommentsAndLiterals(text);
    QStringList out;
    QRegularExpressionMatchIterator it = declaration.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2);
        const bool macro = name.contains(u'_') || name.toUpper() == name;
        // QColor Black(0, 0, 0): a constant built from numbers, not a function.
        const bool constant = m.hasCaptured(3);
        if (notTypes.contains(m.captured(1)) || macro || constant || types.contains(name) || isHandler(name) ||
            productNames().contains(name) || name.startsWith(u'Q'))
            continue;
        out << path + u':' + QString::number(code.left(m.capturedStart(2)).count(u'\n') + 1) + QStringLiteral(": ") +
                   name;
    }
    return out;
}

QStringList sourceFiles()
{
    QStringList files;
    for (const char* folder : {"src", "tools", "tests", "bench", "fuzz"}) {
        QDirIterator it(TestEnvironment::sourceDir() + u'/' + QLatin1String(folder),
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.in")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    files.sort();
    return files;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class TestNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachSlipIsCaught_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("flagged");
        // clang-format off
        QTest::newRow("own function")          << "QString TrimSpaces(const QString& text);"        << true;
        QTest::newRow("own method defined")    << "int Box::CountRows() const {"                     << true;
        QTest::newRow("returns a template")    << "std::vector<int> RowsOf(int group);"              << true;
        QTest::newRow("returns a pointer")     << "QWidget* MakeRow(QWidget* owner);"                << true;
        QTest::newRow("camelCase")             << "QString trimSpaces(const QString& text);"        << false;
        QTest::newRow("handler")               << "void TsendsmsForm::Button1Click() {"              << false;
        QTest::newRow("form event")            << "void FormShow();"                                 << false;
        QTest::newRow("product name")          << "QString NextGroupCode(const QString& parent);"    << false;
        QTest::newRow("constructor")           << "explicit Box(QWidget* owner);"                    << false;
        QTest::newRow("a call returned")       << "return MakeRow(owner);"                           << false;
        QTest::newRow("a call after new")      << "auto* b = new Box(owner);"                        << false;
        QTest::newRow("in a comment")          << "// QString TrimSpaces(const QString& text);"     << false;
        QTest::newRow("in a string")           << "const char* s = \"int MakeRow(int)\";"            << false;
        QTest::newRow("macro")                 << "Q_DECLARE_METATYPE(Box)"                          << false;
        QTest::newRow("constant")              << "const QColor Grey(128, 128, 128);"                << false;
        // clang-format on
    }
    void eachSlipIsCaught()
    {
        QFETCH(QString, code);
        QFETCH(bool, flagged);
        const QString text = QStringLiteral("class Box;\n") + code + u'\n';
        const QStringList found = misnamedFunctions(QStringLiteral("x.h"), text, typeNamesIn(text));
        QCOMPARE(!found.isEmpty(), flagged);
    }

    void theSourcesFollowTheRule()
    {
        const QStringList files = sourceFiles();
        QVERIFY(files.size() > 100);
        QSet<QString> types;
        QHash<QString, QString> texts;
        for (const QString& file : files) {
            texts[file] = readText(file);
            types.unite(typeNamesIn(withoutCommentsAndLiterals(texts[file])));
        }
        QStringList found;
        const qsizetype rootLength = TestEnvironment::sourceDir().size() + 1;
        for (const QString& file : files)
            found << misnamedFunctions(file.mid(rootLength), texts[file], types);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestNames)
#include "test_names.moc"
