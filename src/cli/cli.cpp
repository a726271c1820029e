#include "cli/cli.h"

#include "build_settings.h"
#include "platform/gbk.h"

#include <cstdio>

namespace Cli {
namespace {
std::vector<CliCommand>& registry()
{
    static std::vector<CliCommand> commands;
    return commands;
}
} // namespace

int run(QStringList arguments)
{
    if (arguments.isEmpty())
        return usageError(QStringLiteral("no command given (see qinghe-cli help)"));
    if (arguments.first() == QStringLiteral("help") || arguments.first() == QStringLiteral("--help")) {
        out(QStringLiteral("usage: qinghe-cli COMMAND [ARGUMENTS]"));
        for (const CliCommand& c : commands())
            out(QStringLiteral("  ") + c.usage);
        out(QStringLiteral("  --version            print the version of the program"));
        return 0;
    }
    if (arguments.first() == QStringLiteral("--version")) {
        out(QStringLiteral("qinghe-cli ") + QString::fromUtf8(BuildSettings::ProgramVersion));
        return 0;
    }
    if (!Gbk::isAvailable())
        return failure(QStringLiteral("the GBK text converter is missing (Qt without ICU?): texts would be stored "
                                      "and sent empty"));
    const QString name = arguments.takeFirst();
    for (const CliCommand& c : commands())
        if (c.name == name) {
            try {
                return c.run(arguments);
            } catch (const std::exception& e) {
                return failure(QString::fromUtf8(e.what()));
            }
        }
    return usageError(QStringLiteral("unknown command %1 (see qinghe-cli help)").arg(name));
}

void registerCommand(const CliCommand& command)
{
    registry().push_back(command);
}

const std::vector<CliCommand>& commands()
{
    return registry();
}

void out(const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
}

void err(const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stderr);
}

int usageError(const QString& message)
{
    err(QStringLiteral("qinghe-cli: ") + message);
    return 2;
}

int failure(const QString& message)
{
    err(QStringLiteral("qinghe-cli: ") + message);
    return 1;
}

bool Options::parse(const QStringList& arguments, const QStringList& valueOptions, const QStringList& flags,
                    QString* message)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QStringLiteral("--")) {
            // Everything after it is text, even when it begins with "--".
            m_positional << arguments.mid(i + 1);
            break;
        }
        if (!a.startsWith(QStringLiteral("--"))) {
            m_positional << a;
            continue;
        }
        const QString name = a.mid(2);
        if (flags.contains(name)) {
            m_values.append({name, QString()});
        } else if (valueOptions.contains(name)) {
            if (i + 1 >= arguments.size()) {
                *message = QStringLiteral("option %1 needs a value").arg(a);
                return false;
            }
            m_values.append({name, arguments[++i]});
        } else {
            *message = QStringLiteral("unknown option %1").arg(a);
            return false;
        }
    }
    return true;
}

QString Options::value(const QString& name, const QString& defaultValue) const
{
    for (auto it = m_values.crbegin(); it != m_values.crend(); ++it)
        if (it->first == name)
            return it->second;
    return defaultValue;
}

QStringList Options::values(const QString& name) const
{
    QStringList out;
    for (const auto& [n, v] : m_values)
        if (n == name)
            out << v;
    return out;
}

bool Options::has(const QString& name) const
{
    for (const auto& [n, v] : m_values)
        if (n == name)
            return true;
    return false;
}

} // namespace Cli
