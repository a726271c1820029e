// The direction of the layers, checked on the sources themselves so that a
// slip fails here with its file and line instead of waiting for a review:
// platform <- store <- session <- subsystems <- app; logic without widgets;
// windows without SQL.
#include "support/test_environment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTest>

#include <optional>

namespace {
// How far up a folder of src/ stands; a file may include its own rank and below.
// Subsystems share one rank: they may use one another, never the application.
std::optional<int> rankOf(const QString& folder)
{
    // A folder that is not listed, such as cli, has no rank and is left out of the direction
    // check, though the other rules still apply to it. A new folder under src/ has to be entered
    // here to be held to its layer.
    static const QHash<QString, int> ranks = {
        {QStringLiteral("platform"), 0}, {QStringLiteral("store"), 1},    {QStringLiteral("session"), 2},
        {QStringLiteral("contacts"), 3}, {QStringLiteral("history"), 3},  {QStringLiteral("sms"), 3},
        {QStringLiteral("mail"), 3},     {QStringLiteral("exchange"), 3}, {QStringLiteral("app"), 4},
    };
    const auto it = ranks.constFind(folder);
    return it == ranks.constEnd() ? std::nullopt : std::optional<int>(*it);
}

QString topFolder(const QString& path)
{
    // "contacts/ui/x.cpp" gives "contacts". A path without a slash comes back whole, so "main.cpp"
    // finds no rank and may include from each layer.
    return path.section(u'/', 0, 0);
}

// The SMS, e-mail and exchange modules take their recipients and rows from
// the contact book (pickers, groups, phrases); the book reaches them only
// through openers they install, never by including them.
bool buildsOnContacts(const QString& folder)
{
    // With history in the list, a contacts file may include none of the other four subsystems.
    return folder == QStringLiteral("sms") || folder == QStringLiteral("mail") ||
           folder == QStringLiteral("exchange") || folder == QStringLiteral("history");
}

// The history of sent messages is shared by the SMS and e-mail modules, which
// build on it; it knows neither.
bool buildsOnHistory(const QString& folder)
{
    // contacts is left out on purpose of the rule: history stands on the same rank and may include
    // it.
    return folder == QStringLiteral("sms") || folder == QStringLiteral("mail") ||
           folder == QStringLiteral("exchange");
}

bool isWindowFile(const QString& path)
{
    // Serves for source paths and for the text of an include alike. The second test is for a path
    // that begins with the folder, where no slash stands before "ui/".
    return path.contains(QStringLiteral("/ui/")) || path.startsWith(QStringLiteral("ui/"));
}

// The program's entry builds the first window; everything else outside a ui/
// folder is logic.
bool mayUseWindows(const QString& path)
{
    // The whole path is compared, so cli/main.cpp is not excepted and counts as logic.
    return isWindowFile(path) || path == QStringLiteral("main.cpp");
}

// The widget module's headers, as the Qt this test runs with installs them.
const QSet<QString>& widgetHeaders()
{
    // The folder is listed once and kept, since the set is asked for again with the includes of
    // each logic file. It stays empty when the headers are not installed, and then a plain
    // <QLineEdit> would go unnoticed.
    static const QSet<QString> names = [] {
        QSet<QString> found;
        const QDir dir(QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets"));
        for (const QString& name : dir.entryList(QDir::Files))
            found.insert(name);
        return found;
    }();
    return names;
}

bool isWidgetHeader(const QString& header)
{
    if (header == QStringLiteral("QtWidgets") || header.startsWith(QStringLiteral("QtWidgets/")))
        return true;
    // QLineEdit is in the folder listing and is caught; QString belongs to Qt Core, is not listed
    // there and passes.
    return header.startsWith(u'Q') && widgetHeaders().contains(header);
}

// String literals of one line, escapes left as they stand.
QStringList literalsOf(const QString& line)
{
    // A backslash is taken together with the character after it, so an escaped quote does not end
    // the literal: "a\"b" is one literal, captured as a\"b without the outer quotes.
    static const QRegularExpression literal(QString::fromLatin1(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList out;
    for (const QRegularExpressionMatch& m : literal.globalMatch(line))
        out << m.captured(1);
    return out;
}

// SQL keywords are written in capitals here; the operator's texts are Chinese.
bool isSqlStatement(const QString& literal)
{
    // The keyword must open the literal and have whitespace after it, and case counts: "SELECT
    // Bzyy FROM kbz" matches, "Select a group" does not.
    static const QRegularExpression sql(QString::fromLatin1(R"(^\s*(SELECT|INSERT|UPDATE|DELETE|PRAGMA)\s)"));
    return sql.match(literal).hasMatch();
}

// Every broken rule in one source file, one line each: "path:line: what".
// Each connect( of a window whose slot, its last argument, is not wrapped in
// guarded(): an error of that handler would be thrown through Qt's frames.
QStringList unguardedConnections(const QString& path, const QString& text)
{
    // The look-behind keeps longer names such as disconnect( out, while QObject::connect( still
    // matches because a colon stands before it.
    static const QRegularExpression call(QStringLiteral("(?<![A-Za-z_])connect\\("));
    QStringList out;
    QRegularExpressionMatchIterator it = call.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // depth counts the brackets opened inside the call, so only commas at depth 0 separate the
        // arguments of connect itself. In connect(b, &QPushButton::clicked, this, guarded(this,
        // &T::Button1Click)) the comma within guarded() is at depth 1, and the last argument is
        // the whole guarded(...) expression.
        int depth = 0;
        qsizetype lastArgument = m.capturedEnd();
        qsizetype i = m.capturedEnd();
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'(' || c == u'[' || c == u'{')
                ++depth;
            else if ((c == u')' || c == u']' || c == u'}') && depth-- == 0)
                break;
            else if (c == u',' && depth == 0)
                lastArgument = i + 1;
        }
        const QString slot = text.mid(lastArgument, i - lastArgument).trimmed();
        // Qt's own slots (&QDialog::accept...) throw nothing of ours.
        const bool qtSlot = slot.startsWith(QStringLiteral("&Q"));
        // Only a last argument written as an address or a lambda is judged; one that starts
        // otherwise, such as the name of a variable, is passed over.
        if (!slot.startsWith(QStringLiteral("guarded(")) && !qtSlot &&
            (slot.startsWith(u'&') || slot.startsWith(u'[')))
            out << path + u':' + QString::number(text.left(m.capturedStart()).count(u'\n') + 1) +
                       QStringLiteral(": a window connects %1 without guarded()").arg(slot.section(u'\n', 0, 0));
    }
    return out;
}

// path is relative to src/.
QStringList violationsOf(const QString& path, const QString& text)
{
    // The first capture is the delimiter, which tells the program's own headers from those in
    // angle brackets; the second is the header's path.
    static const QRegularExpression include(QString::fromLatin1(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QStringList out;
    const std::optional<int> ownRank = rankOf(topFolder(path));
    const bool window = isWindowFile(path);
    // Not the opposite of window: main.cpp is neither, so it escapes the bans on window and widget
    // headers as well as the checks for SQL and guarded().
    const bool logic = !mayUseWindows(path);
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QString where = path + u':' + QString::number(i + 1) + QStringLiteral(": ");
        const QRegularExpressionMatch m = include.match(line);
        if (m.hasMatch()) {
            const QString header = m.captured(2);
            const bool quoted = m.captured(1) == QStringLiteral("\"");
            // Only quoted includes are ranked. One without a folder, such as "x.h", has no rank
            // either and cannot break the direction.
            const std::optional<int> headerRank = quoted ? rankOf(topFolder(header)) : std::nullopt;
            if (ownRank && headerRank && *headerRank > *ownRank)
                out << where + QStringLiteral("%1 reaches up to %2").arg(topFolder(path), header);
            // The rank check cannot see this, as both sides have rank 3; the order among
            // subsystems needs rules of its own.
            if (quoted && topFolder(path) == QStringLiteral("contacts") && buildsOnContacts(topFolder(header)))
                out << where + QStringLiteral("the contact book includes %1, which builds on it").arg(header);
            if (quoted && topFolder(path) == QStringLiteral("history") && buildsOnHistory(topFolder(header)))
                out << where + QStringLiteral("the shared history includes %1, which builds on it").arg(header);
            if (logic && quoted && isWindowFile(header))
                out << where + QStringLiteral("logic includes the window header %1").arg(header);
            if (logic && !quoted && isWidgetHeader(header))
                out << where + QStringLiteral("logic includes the widget header %1").arg(header);
            // Reaching down to the store is allowed by rank, so windows need this separate ban. It
            // holds for both delimiters and covers <QSqlQuery> as well as <QtSql/QSqlQuery>.
            if (window &&
                (header == QStringLiteral("store/database.h") || header.startsWith(QStringLiteral("QSql")) ||
                 header.startsWith(QStringLiteral("QtSql"))))
                out << where + QStringLiteral("a window includes %1 to run SQL").arg(header);
            // The quoted path of an include is not a string literal, so the line goes no further.
            continue;
        }
        if (!window)
            continue;
        for (const QString& literal : literalsOf(line))
            if (isSqlStatement(literal))
                out << where + QStringLiteral("a window runs SQL: \"%1\"").arg(literal);
    }
    // This check gets the whole text because a connect call may run over several lines; it works
    // out the line number by counting the line breaks before the call.
    if (window)
        out << unguardedConnections(path, text);
    return out;
}

QString sourceRoot()
{
    return TestEnvironment::sourceDir() + QStringLiteral("/src");
}
} // namespace

// The rules are first tried on small samples and then applied to the real sources, so that an
// empty result there comes from rules shown to catch something.
class TestLayers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows marked true must be reported and rows marked false must pass, so a rule that has become
    // too wide fails here just like one that misses its slip.
    void eachRuleCatchesItsSlip_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("broken");
        // clang-format off
        QTest::newRow("subsystem includes app")      << "contacts/x.cpp"     << "#include \"app/session_state.h\""    << true;
        QTest::newRow("session includes app")        << "session/x.h"        << "#include \"app/settings.h\""         << true;
        QTest::newRow("store includes a subsystem")  << "store/x.cpp"        << "#include \"contacts/group_tree.h\""  << true;
        QTest::newRow("store includes session")      << "store/x.cpp"        << "#include \"session/session_state.h\"" << true;
        QTest::newRow("platform includes store")     << "platform/x.cpp"     << "#include \"store/database.h\""       << true;
        QTest::newRow("logic includes a window")     << "sms/x.cpp"          << "#include \"sms/ui/chat_form.h\""     << true;
        QTest::newRow("logic includes a widget")     << "mail/x.cpp"         << "#include <QLineEdit>"                << true;
        QTest::newRow("logic includes QtWidgets")    << "store/x.cpp"        << "#include <QtWidgets/QLabel>"         << true;
        QTest::newRow("window selects")              << "app/ui/x.cpp"       << "q(QStringLiteral(\"SELECT Bzyy FROM kbz\"));" << true;
        QTest::newRow("window deletes")              << "sms/ui/x.cpp"       << "  \"DELETE FROM sms_send\""          << true;
        QTest::newRow("handler connected bare")      << "sms/ui/x.cpp"       << "connect(b, &QPushButton::clicked, this, &T::Button1Click);" << true;
        QTest::newRow("lambda connected bare")       << "sms/ui/x.cpp"       << "QObject::connect(b, &QPushButton::clicked, b, [] { f(); });" << true;
        QTest::newRow("handler connected guarded")   << "sms/ui/x.cpp"       << "connect(b, &QPushButton::clicked, this, guarded(this, &T::Button1Click));" << false;
        QTest::newRow("Qt's own slot")               << "app/ui/x.cpp"       << "connect(this, &QDialog::finished, qApp, &QCoreApplication::quit);" << false;
        // The same bare lambda is reported in a window; outside ui/ folders the guarded() rule
        // does not apply.
        QTest::newRow("logic connects bare")         << "sms/x.cpp"          << "connect(s, &QTcpSocket::readyRead, &loop, [] { f(); });" << false;
        QTest::newRow("window includes the store")   << "contacts/ui/x.cpp"  << "#include \"store/database.h\""       << true;
        QTest::newRow("window includes QtSql")       << "exchange/ui/x.cpp"  << "#include <QSqlQuery>"                << true;
        QTest::newRow("subsystems use each other")   << "sms/x.cpp"          << "#include \"contacts/group_tree.h\""  << false;
        QTest::newRow("the book opens an sms window") << "contacts/ui/x.cpp"  << "#include \"history/ui/number_history_window.h\"" << true;
        QTest::newRow("the book uses mail logic")    << "contacts/x.cpp"     << "#include \"mail/mail_settings.h\""  << true;
        QTest::newRow("history uses sms logic")      << "history/x.cpp"      << "#include \"sms/sms_send.h\""        << true;
        QTest::newRow("mail uses the history")       << "mail/ui/x.cpp"      << "#include \"history/ui/sent_detail_window.h\"" << false;
        QTest::newRow("composer opens a picker")     << "sms/ui/x.cpp"       << "#include \"contacts/ui/sms_contact_picker.h\"" << false;
        QTest::newRow("app uses a subsystem")        << "app/x.cpp"          << "#include \"sms/gateway_client.h\""   << false;
        QTest::newRow("window includes a widget")    << "mail/ui/x.cpp"      << "#include <QLineEdit>"                << false;
        QTest::newRow("window opens a window")       << "app/ui/x.cpp"       << "#include \"contacts/ui/group_picker.h\"" << false;
        QTest::newRow("logic includes Qt Core")      << "session/x.cpp"      << "#include <QString>"                  << false;
        QTest::newRow("logic runs SQL as text")      << "store/x.cpp"        << "q(\"SELECT auto FROM KSMS_lxr\");"   << false;
        QTest::newRow("window shows a Chinese text") << "app/ui/x.cpp"       << "\"删除该联系人吗?\""                 << false;
        QTest::newRow("window says select")          << "app/ui/x.cpp"       << "\"Select a group\""                  << false;
        QTest::newRow("main includes app")           << "main.cpp"           << "#include \"app/startup.h\""          << false;
        QTest::newRow("main opens the login window") << "main.cpp"           << "#include \"app/ui/login_window.h\"" << false;
        // cli has no rank, yet it lies outside a ui/ folder and so falls under the widget rule for
        // logic.
        QTest::newRow("the CLI includes a widget")   << "cli/main.cpp"       << "#include <QApplication>"             << true;
        // clang-format on
    }
    void eachRuleCatchesItsSlip()
    {
        QFETCH(QString, path);
        QFETCH(QString, line);
        QFETCH(bool, broken);
        // Without the header list the widget rows would fail for a reason that has nothing to do
        // with the rules, so the cause is named first.
        QVERIFY2(!widgetHeaders().isEmpty(), "the QtWidgets headers were not found");
        const QStringList found = violationsOf(path, QStringLiteral("// first line\n") + line);
        QCOMPARE(!found.isEmpty(), broken);
        if (broken)
            QVERIFY2(found.first().startsWith(path + QStringLiteral(":2: ")), qPrintable(found.first()));
    }

    void theSourcesKeepTheLayers()
    {
        const QDir root(sourceRoot());
        // Stops with the path that was tried when the source folder is unset or wrong.
        QVERIFY2(root.exists(QStringLiteral("store/database.h")), qPrintable(root.path()));
        QStringList found;
        int files = 0;
        QDirIterator it(root.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.in")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The rules go by the first folder of the path, so it has to be relative to src/; an
            // absolute path would have an empty first part and no rank.
            found << violationsOf(root.relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll()));
            ++files;
        }
        // A walk that met only a few files would find no violations and prove nothing.
        QVERIFY(files > 50);
        // Violations from the whole tree are gathered before the test fails, so one run lists them
        // together, each on its own line.
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("\n") + found.join(u'\n')));
    }
};

// The checks only read text, so no display or GUI application is needed.
QTEST_GUILESS_MAIN(TestLayers)
#include "test_layers.moc"
