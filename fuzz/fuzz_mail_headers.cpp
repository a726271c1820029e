// Outside texts on their way into a mail's headers: a file name, a subject
// and a stored mailbox password of an older data file. Nothing may throw; an
// encoded header text holds no line break but its folding ("\r\n "), its
// words stay within 75 characters, and a stored password comes back as itself
// or as the text its cipher holds.
#include "mail/mail_message.h"
#include "mail/mail_settings.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {
// Every line after the first is a folded one (starts with a blank) or one of
// the headers the writer itself puts there.
void checkFolded(const QByteArray& header, bool encodedWords)
{
    const QByteArray own[] = {"Content-Transfer-Encoding: ", "Content-Disposition: "};
    for (qsizetype i = 0; i < header.size(); ++i) {
        const char c = header.at(i);
        if (c == '\n' && (i == 0 || header.at(i - 1) != '\r'))
            std::abort();
        if (c != '\r')
            continue;
        if (i + 2 >= header.size() || header.at(i + 1) != '\n')
            std::abort();
        const QByteArray next = header.mid(i + 2);
        if (next.at(0) != ' ' && !next.startsWith(own[0]) && !next.startsWith(own[1]))
            std::abort();
    }
    if (!encodedWords)
        return;
    for (const QByteArray& word : header.split('\n'))
        if (word.trimmed().size() > 75)
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!hasControlCharacters(text)) {
        const QByteArray subject = encodedHeaderText(text);
        checkFolded(subject, subject.startsWith("=?"));
    }
    checkFolded(attachmentHeaders(text, "application/octet-stream").chopped(2), false);
    const QString password = Settings::storedMailPassword(text);
    if (password != text) {
        for (QChar c : password)
            if (c.unicode() < 0x20 || c.unicode() > 0x7E)
                std::abort();
    }
    return 0;
}
