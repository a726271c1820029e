#pragma once
#include <QString>
#include <QStringList>

#include <vector>

// qinghe-cli: a command-line companion on the program's core, UTF-8 in and out.
// Exit codes: 0 success, 1 failure of the work, 2 bad usage (one line on stderr).
struct CliCommand {
    QString name;
    QString usage; // one line, shown by "qinghe-cli help"
    int (*run)(const QStringList& arguments);
};

namespace Cli {
// Runs the command the arguments name (the program's name not included) and
// gives the exit code. Refuses every command when the GBK converter is
// missing, as texts would come out empty.
int run(QStringList arguments);

void registerCommand(const CliCommand& command);
const std::vector<CliCommand>& commands();

void out(const QString& line); // one line to stdout
void err(const QString& line); // one line to stderr
int usageError(const QString& message); // prints it, returns 2
int failure(const QString& message);    // prints it, returns 1

// Options of the form --name VALUE; the rest stays positional, and so does
// everything after a "--".
class Options {
public:
    // Fails (returns false, message set) on an unknown option or a missing value.
    bool parse(const QStringList& arguments, const QStringList& valueOptions, const QStringList& flags,
               QString* message);
    QString value(const QString& name, const QString& defaultValue = {}) const;
    QStringList values(const QString& name) const;
    bool has(const QString& name) const;
    const QStringList& positional() const { return m_positional; }

private:
    QList<std::pair<QString, QString>> m_values;
    QStringList m_positional;
};
} // namespace Cli

// A file-scope object of this type adds a command.
struct CliRegistration {
    explicit CliRegistration(const CliCommand& command) { Cli::registerCommand(command); }
};
