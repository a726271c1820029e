/*
 * Prints the search code of one text, its alternative codes and the readings of its characters,
 * without opening a data file.
 */
#include "cli/cli.h"
#include "store/pinyin_code.h"

namespace {
const QString Usage = QStringLiteral(
    "pinyin TEXT   the search code stored for TEXT, then the codes it may also be typed as (read as a name) "
    "and each character's readings");

int pinyin(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return Cli::usageError(QStringLiteral("usage: ") + Usage);
    const QString text = arguments.first();
    Cli::out(PinyinCode(text));
    Cli::out(QStringLiteral("Alternatives: ") + alternativeCodes(text, true).join(u' '));
    QStringList readings;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane takes two UTF-16 units and must be looked up whole.
        // With such a pair at i = 0 the length is 2, i moves to 1 here and the loop's own step
        // takes it to 2.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        const QStringList listed = readingsOf(character);
        if (!listed.isEmpty())
            readings << character + u' ' + listed.join(u'/');
    }
    Cli::out(QStringLiteral("Readings: ") + readings.join(QStringLiteral(", ")));
    return 0;
}

const CliRegistration r({QStringLiteral("pinyin"), Usage, pinyin});
} // namespace
