#include "cli/cli.h"
#include "store/pinyin_code.h"

namespace {
int pinyin(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return Cli::usageError(QStringLiteral("usage: pinyin TEXT"));
    Cli::out(PinyinCode(arguments.first()));
    return 0;
}

const CliRegistration r({QStringLiteral("pinyin"), QStringLiteral("pinyin TEXT"), pinyin});
} // namespace
