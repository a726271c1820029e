/*
 * Exposes the store's content cipher and text checks as shell commands that take their input from
 * the arguments and print one result line. Encrypting and decrypting share one routine, which a
 * flag steers; the check and the file name cleaner stand on their own. Nothing here opens the data
 * file. The registration objects at the end tie the command names to their handlers.
 */
#include "cli/cli.h"
#include "store/content_cipher.h"
#include "store/text_checks.h"

namespace {
int cipher(const QStringList& arguments, bool encrypt)
{
    Cli::Options options;
    QString message;
    if (!options.parse(arguments, {QStringLiteral("key")}, {}, &message))
        return Cli::usageError(message);
    if (options.positional().size() != 1)
        return Cli::usageError(encrypt ? QStringLiteral("usage: encrypt TEXT [--key KEY]")
                                       : QStringLiteral("usage: decrypt CIPHER [--key KEY]"));
    const QString key = options.value(QStringLiteral("key"));
    const QString text = options.positional().first();
    if (encrypt) {
        Cli::out(EncryptContent(text, key));
        return 0;
    }
    // Decrypting can be refused for the text it is given, so a standard exception from it becomes
    // a failure message instead of ending the program.
    try {
        Cli::out(DecryptContent(text, key));
    } catch (const std::exception&) {
        return Cli::failure(QStringLiteral("not a cipher text: it must begin with two hexadecimal digits"));
    }
    return 0;
}

int encrypt(const QStringList& a) { return cipher(a, true); }
int decrypt(const QStringList& a) { return cipher(a, false); }

int check(const QStringList& arguments)
{
    if (arguments.size() != 2)
        return Cli::usageError(QStringLiteral("usage: check mobile|mobile-strict|email TEXT"));
    // The kind is matched exactly, case included: Email is an unknown check.
    const QString& kind = arguments[0];
    bool result = false;
    if (kind == QStringLiteral("mobile"))
        result = IsMobileNumber(arguments[1]);
    else if (kind == QStringLiteral("mobile-strict"))
        result = IsMobileNumberStrict(arguments[1]);
    else if (kind == QStringLiteral("email"))
        result = IsValidEmail(arguments[1]);
    else
        return Cli::usageError(QStringLiteral("unknown check %1 (mobile, mobile-strict, email)").arg(kind));
    // The exit code is 0 for both verdicts, so a script has to read the printed word; a nonzero
    // code would be mistaken for a usage error.
    Cli::out(result ? QStringLiteral("true") : QStringLiteral("false"));
    return 0;
}

int cleanFileName(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return Cli::usageError(QStringLiteral("usage: clean-filename TEXT"));
    Cli::out(CleanFileName(arguments.first()));
    return 0;
}

const CliRegistration r1({QStringLiteral("encrypt"), QStringLiteral("encrypt TEXT [--key KEY]"), encrypt});
const CliRegistration r2({QStringLiteral("decrypt"), QStringLiteral("decrypt CIPHER [--key KEY]"), decrypt});
const CliRegistration r3({QStringLiteral("check"), QStringLiteral("check mobile|mobile-strict|email TEXT"), check});
const CliRegistration r4({QStringLiteral("clean-filename"), QStringLiteral("clean-filename TEXT"), cleanFileName});
} // namespace
