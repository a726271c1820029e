/*
 * Picks one of three subcommands by the first word; each parses the full argument list itself and
 * checks its options before opening the data file. Sending runs in a fixed order: load the
 * mailbox, fill the boxes, build the recipient list, let prepareMail check it all, send, and
 * record the mail once it has gone out. The status texts reported during sending go into a
 * MailSendRun, which decides whether it succeeded. Exit code 3 is kept for a mail that was sent
 * but not recorded.
 */
#include "cli/command_options.h"
#include "cli/history_lines.h"
#include "history/history_list_model.h"
#include "mail/mail_composer_logic.h"
#include "mail/smtp_sender.h"
#include "platform/clock.h"
#include "store/data_error.h"
#include "store/database.h"
#include "store/sms_group_member_table.h"
#include "store/sms_group_table.h"
#include "store/text_checks.h"
#include "store/text_utils.h"

#include <QFile>

#include <algorithm>

// The e-mail composer from a shell: the mailbox settings as "邮箱设置" and
// "退出" keep them, one mail with the checks of "发送" on the same logic and
// the same record, and the e-mail history as its window lists it.
namespace {
const QString SettingsUsage = QStringLiteral(
    "mail settings [--email E --server S [--port N] [--login yes|no] [--tls auto|starttls|smtps|none] "
    "[--ca-file F] [--signature TEXT]] [--datafile FILE]   keep the mailbox (the password is read from standard "
    "input, one line); without --email print the kept settings, the password left out");
const QString SendUsage = QStringLiteral(
    "mail send [--to ADDRESS]... [--group NAME]... --subject S (--body TEXT | --body-file F) [--attach FILE]... "
    "--operator NAME [--datafile FILE]   send one mail as the e-mail composer does: the first --to is the typed "
    "address, the others and the groups' members the list (at most 15); prints the status lines, then Succeeded "
    "and Recipients; exit 1 when refused or not sent");
const QString HistoryUsage = QStringLiteral(
    "mail history --operator NAME [--period 本日|昨日|本月|上月|本季度|上季度|本年|本周|上周 | --from DATE --to "
    "DATE] [--keyword K] [--as-of DATE] [--datafile FILE]   list the operator's sent e-mails (time, recipients, "
    "first address, first name, body)");

void print(const QString& field, const QString& value)
{
    Cli::out(field + QStringLiteral(": ") + value);
}

int settingsCommand(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    const QStringList valueOptions = {QStringLiteral("email"), QStringLiteral("server"),  QStringLiteral("port"),
                                      QStringLiteral("login"), QStringLiteral("tls"),     QStringLiteral("ca-file"),
                                      QStringLiteral("signature"), QStringLiteral("datafile")};
    if (!options.parse(arguments, valueOptions, {}, &message))
        return Cli::usageError(message);
    // The word settings is still in the arguments, so it must be the one positional; a stray extra
    // word makes the lists differ.
    if (options.positional() != QStringList{QStringLiteral("settings")})
        return Cli::usageError(QStringLiteral("usage: ") + SettingsUsage);
    // Either option means storing. A half-given mailbox then goes through the checks below instead
    // of being mistaken for a request to print.
    const bool keep = options.has(QStringLiteral("email")) || options.has(QStringLiteral("server"));
    const QString login = options.value(QStringLiteral("login"), QStringLiteral("yes"));
    if (login != QStringLiteral("yes") && login != QStringLiteral("no"))
        return Cli::usageError(QStringLiteral("--login takes yes or no"));
    const QString tls = options.value(QStringLiteral("tls"), QStringLiteral("auto"));
    // The name is turned into a value and back. A name that is not known, such as ssl, comes back
    // as a different one and is refused, so the names need no second list here.
    if (Settings::mailSecurityName(Settings::mailSecurityNamed(tls)) != tls)
        return Cli::usageError(QStringLiteral("--tls takes auto, starttls, smtps or none"));

    if (!Cli::openDataFile(options))
        return 1;
    // Loaded for storing as well, so a field that is not overwritten below keeps its kept value.
    Settings::MailSettings held;
    Settings::loadMailSettings(held);
    int code = 0;
    if (!keep) {
        print(QStringLiteral("Email"), held.email);
        print(QStringLiteral("Server"), held.server);
        print(QStringLiteral("Port"), held.port);
        print(QStringLiteral("Login"), held.authenticationType == 1 ? QStringLiteral("yes") : QStringLiteral("no"));
        print(QStringLiteral("Account"), held.account);
        print(QStringLiteral("TLS"), Settings::mailSecurityName(held.security));
        print(QStringLiteral("CA file"), held.caFile);
        print(QStringLiteral("Signature"), held.signature);
        // Tells whether a password is kept without showing it.
        print(QStringLiteral("Password"), held.password.isEmpty() ? QStringLiteral("(none)") : QStringLiteral("(kept)"));
    } else {
        const QString email = options.value(QStringLiteral("email"));
        // Read on the storing path alone, so printing the settings does not wait for input.
        const QString password = Cli::lineFromInput();
        const QString server = options.value(QStringLiteral("server"));
        // A refused case just sets the exit code and breaks, so all of them reach
        // Database::close() below and nothing is saved.
        switch (checkMailboxBoxes(email, password, server)) {
        case SettingsStop::BadAddress:
            code = Cli::failure(MailText::BadOwnAddress);
            break;
        case SettingsStop::NoPassword:
            code = Cli::failure(MailText::NoPassword);
            break;
        case SettingsStop::NoServer:
            // The failure also names the server suggested for the address, so the caller can
            // repeat the command with it.
            code = Cli::failure(Cli::oneLine(MailText::NoServer) + QStringLiteral(": ") + suggestedServer(email));
            break;
        case SettingsStop::Accepted:
            held.email = email;
            // Derived from the address; there is no option for an account name of its own.
            held.account = accountOfAddress(email);
            held.password = password;
            held.server = server;
            // An option left out is not carried over from the kept settings: the port goes back to
            // 25, the login to yes and the TLS choice to auto. The signature is the exception and
            // changes only when it is given.
            held.port = options.value(QStringLiteral("port"), QStringLiteral("25"));
            held.authenticationType = login == QStringLiteral("yes") ? 1 : 0;
            held.security = Settings::mailSecurityNamed(tls);
            held.caFile = options.value(QStringLiteral("ca-file"));
            if (options.has(QStringLiteral("signature")))
                held.signature = options.value(QStringLiteral("signature"));
            Settings::saveMailSettings(held);
            break;
        }
    }
    Database::close();
    return code;
}

// The list of the command's own (the composer's list in the data file is the
// operator's): later --to addresses, then each group's members.
bool buildList(const Cli::Options& options, std::vector<SendListRow>& list, QString* problem)
{
    const QStringList to = options.values(QStringLiteral("to"));
    std::vector<SendListRow> candidates;
    // Starts at 1 because the first --to is the typed address, which sendChecked puts into the
    // boxes.
    for (qsizetype i = 1; i < to.size(); ++i) {
        // The trimmed address is tested and listed, while the message quotes the text as it was
        // given.
        const QString address = trimBlanks(to.at(i));
        if (!isSendableAddress(address)) {
            *problem = MailText::BadTypedAddress + QStringLiteral(": ") + to.at(i);
            return false;
        }
        candidates.push_back(mailListRowForAddress(address));
    }
    // Groups the operator may not see are missing from this list, so naming one gives the same
    // message as a group that does not exist.
    const std::vector<SmsGroup> visible = SmsGroupTable::visibleTo(options.value(QStringLiteral("operator")));
    for (const QString& name : options.values(QStringLiteral("group"))) {
        const auto group =
            std::find_if(visible.begin(), visible.end(), [&](const SmsGroup& g) { return g.groupname == name; });
        if (group == visible.end()) {
            *problem = QStringLiteral("没有这个短信群组: ") + name;
            return false;
        }
        for (SendListRow& row : mailRecipientsOfMembers(SmsGroupMemberTable::membersOf(group->groupId)))
            candidates.push_back(row);
    }
    for (const SendListRow& row : candidates) {
        // Rows with the same tel are one recipient, and the first one stays. The test comes before
        // the limit, so with a full list of 15 a repeated address is skipped quietly, while a new
        // one is refused.
        if (std::any_of(list.begin(), list.end(), [&](const SendListRow& r) { return r.tel == row.tel; }))
            continue;
        if (int(list.size()) >= MailListLimit) {
            *problem = Cli::oneLine(MailText::PickerLimit);
            // The list may be partly filled on this return; the caller must drop it, as
            // sendChecked does.
            return false;
        }
        list.push_back(row);
    }
    return true;
}

int sendChecked(const Cli::Options& options)
{
    Settings::MailSettings held;
    Settings::loadMailSettings(held);
    MailBoxes boxes;
    boxes.ownAddress = held.email;
    const QStringList to = options.values(QStringLiteral("to"));
    // Without --to the typed address is empty, and the recipients come from the groups alone.
    // Lower case is applied before the contact is looked up.
    boxes.typed = to.isEmpty() ? QString() : lowerAscii(to.first());
    // An address that gives no contact text leaves the box empty, which is no error.
    boxes.contactText = contactTextForAddress(boxes.typed).value_or(QString());
    boxes.subject = options.value(QStringLiteral("subject"));
    QString body = options.value(QStringLiteral("body"));
    if (options.has(QStringLiteral("body-file"))) {
        QFile file(options.value(QStringLiteral("body-file")));
        // Returning here is enough: sendCommand closes the data file after whatever code comes
        // back.
        if (!file.open(QIODevice::ReadOnly))
            return Cli::failure(QStringLiteral("cannot read ") + file.fileName());
        body = QString::fromUtf8(file.readAll());
    }
    // Line ends are unified first, so a final CR LF is also seen as one newline by the test below.
    // The text a, CR LF, b, CR LF becomes the two lines a and b; without the chop, split would add
    // an empty third line. Just one newline is removed, so blank lines before it survive.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (body.endsWith(u'\n'))
        body.chop(1);
    boxes.bodyLines = body.split(u'\n');
    boxes.attachments = options.values(QStringLiteral("attach"));
    // A missing attachment stops the command before the list is built or a connection is made.
    for (const QString& path : boxes.attachments)
        if (!QFile::exists(path))
            return Cli::failure(QStringLiteral("no such file: ") + path);

    std::vector<SendListRow> list;
    QString problem;
    // A refusal is printed as the same two result lines as a failed send, so a script reads one
    // format for both.
    if (!buildList(options, list, &problem)) {
        print(QStringLiteral("Succeeded"), QStringLiteral("false"));
        print(QStringLiteral("ErrorText"), problem);
        return 1;
    }
    PreparedMail prepared = prepareMail(boxes, list, held);
    if (prepared.stop != MailStop::Ready) {
        print(QStringLiteral("Succeeded"), QStringLiteral("false"));
        // A stop can come without a message of its own; the text asking for a mailbox then stands
        // in, so ErrorText is not left blank.
        print(QStringLiteral("ErrorText"), prepared.message.isEmpty() ? Cli::oneLine(MailText::NeedMailbox)
                                                                      : Cli::oneLine(prepared.message));
        return 1;
    }
    MailSendRun run;
    SmtpEvents events;
    // The handler keeps a reference to run, so run must outlive the send. Each status is passed to
    // it to track the outcome, and the lines it returns are printed as they come.
    events.status = [&run](const QString& status) {
        for (const QString& line : run.handle(status).lines)
            Cli::out(line);
    };
    sendMailMessage(prepared.account, prepared.mail, events);
    // The outcome is taken from run, not from a return value, so it may be asked just after
    // sendMailMessage has finished.
    print(QStringLiteral("Succeeded"), run.succeeded() ? QStringLiteral("true") : QStringLiteral("false"));
    // Counts the addressees in the prepared mail, and is printed for a failed send too.
    print(QStringLiteral("Recipients"), QString::number(prepared.mail.to.size()));
    if (!run.succeeded())
        return 1;
    // Built after the success test, so a mail that failed leaves no entry in the history. It uses
    // the list from prepareMail, not the one built above.
    SentMail record{boxes.typed, boxes.contactText, prepared.list, mailBodyText(boxes.bodyLines),
                    options.value(QStringLiteral("operator"))};
    try {
        recordSentMail(record);
    } catch (const DataError& e) {
        print(QStringLiteral("ErrorText"), MailText::NotRecorded + Cli::oneLine(e.text()));
        return 3;
    }
    return 0;
}

int sendCommand(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    const QStringList valueOptions = {QStringLiteral("to"),     QStringLiteral("group"),     QStringLiteral("subject"),
                                      QStringLiteral("body"),   QStringLiteral("body-file"), QStringLiteral("attach"),
                                      QStringLiteral("operator"), QStringLiteral("datafile")};
    if (!options.parse(arguments, valueOptions, {}, &message))
        return Cli::usageError(message);
    // The equality refuses both --body with --body-file and neither of them: exactly one must be
    // given.
    if (options.positional() != QStringList{QStringLiteral("send")} || !options.has(QStringLiteral("operator")) ||
        !options.has(QStringLiteral("subject")) ||
        options.has(QStringLiteral("body")) == options.has(QStringLiteral("body-file")))
        return Cli::usageError(QStringLiteral("usage: ") + SendUsage);
    if (!Cli::openDataFile(options))
        return 1;
    // Starts as a failure, so a DataError caught below leaves 1 without setting it, and the file
    // is still closed.
    int code = 1;
    try {
        code = sendChecked(options);
    } catch (const DataError& e) {
        print(QStringLiteral("Succeeded"), QStringLiteral("false"));
        print(QStringLiteral("ErrorText"), Cli::oneLine(e.text()));
    }
    Database::close();
    return code;
}

int historyCommand(const QStringList& arguments)
{
    Cli::Options options;
    QString message;
    const QStringList valueOptions = {QStringLiteral("operator"), QStringLiteral("period"), QStringLiteral("from"),
                                      QStringLiteral("to"),       QStringLiteral("keyword"), QStringLiteral("as-of"),
                                      QStringLiteral("datafile")};
    if (!options.parse(arguments, valueOptions, {}, &message))
        return Cli::usageError(message);
    if (options.positional() != QStringList{QStringLiteral("history")} || !options.has(QStringLiteral("operator")))
        return Cli::usageError(QStringLiteral("usage: ") + HistoryUsage);
    // Today is the default; --as-of replaces it, and the range below is worked out from this day.
    // A repeated report can thus be made to cover the same days.
    QDate asOf = Clock::current().today();
    if (options.has(QStringLiteral("as-of")) && !Cli::parseDay(options.value(QStringLiteral("as-of")), &asOf))
        return Cli::usageError(QStringLiteral("--as-of takes a day (yyyy-MM-dd)"));
    DateRange range;
    if (!Cli::historyRangeOf(options, asOf, &range, &message))
        return Cli::usageError(message);
    if (!Cli::openDataFile(options))
        return 1;
    HistoryListModel list(HistoryListModel::Kind::Email);
    list.load(options.value(QStringLiteral("operator")), range, options.value(QStringLiteral("keyword")));
    // Goes by the shown rows, after the range and the keyword have been applied by load().
    for (int i = 0; i < list.shownCount(); ++i) {
        const HistoryRow* row = list.rowAt(i);
        // The columns follow the usage text: time, number of recipients, first address, first
        // name, body. For e-mails, firstNumber holds the address.
        Cli::out(Cli::historyTime(row->time()) + u'\t' + QString::number(row->recipientCount) + u'\t' +
                 Cli::historyField(row->firstNumber) + u'\t' + Cli::historyField(row->firstName) + u'\t' +
                 Cli::historyField(row->text));
    }
    Database::close();
    return 0;
}

int mailCommand(const QStringList& arguments)
{
    // The arguments are passed on whole, with this word, because each handler checks it as its
    // positional. An empty list gives an empty word, which matches nothing and ends in the usage
    // text.
    const QString what = arguments.isEmpty() ? QString() : arguments.first();
    if (what == QStringLiteral("settings"))
        return settingsCommand(arguments);
    if (what == QStringLiteral("send"))
        return sendCommand(arguments);
    if (what == QStringLiteral("history"))
        return historyCommand(arguments);
    return Cli::usageError(QStringLiteral("usage: mail settings|send|history ..."));
}

// One registration covers the three subcommands, so their usage texts are joined, the later ones
// indented on lines of their own.
const CliRegistration registration({QStringLiteral("mail"),
                                    SettingsUsage + QStringLiteral("\n  ") + SendUsage + QStringLiteral("\n  ") +
                                        HistoryUsage,
                                    mailCommand});
} // namespace
