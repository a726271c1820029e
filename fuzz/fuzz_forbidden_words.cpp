// The forbidden-word list is a text file an operator edits by hand, in GBK or
// in UTF-8: any bytes must read without a crash, every word read must be
// one line, and a word read from the list must be found
// by the check in a message that holds it.
#include "sms/sms_composer_logic.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wjztxt.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const ForbiddenWordList list = loadForbiddenWords(path);
    if (!list.problem.isEmpty())
        std::abort(); // a regular, readable file always reads
    for (const QString& word : list.words) {
        if (word.contains(u'\n'))
            std::abort();
        if (word.isEmpty())
            continue;
        const QString message = QStringLiteral("前") + word + QStringLiteral("后");
        const std::optional<QString> found = firstForbiddenWord(list.words, message);
        if (!found || !message.contains(*found))
            std::abort();
    }
    return 0;
}
