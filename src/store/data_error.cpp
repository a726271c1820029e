/*
 * Turns a failed statement into an exception with two texts, the operator's words and the engine's
 * message. dataErrorOf takes the message from the QSqlError and has dataFileWords choose the words
 * by result code; the constructor joins both for AppError and also keeps each apart, so a caller
 * can rethrow with a longer engine text and the same words.
 */
#include "store/data_error.h"

#include <QSqlError>

namespace {
QString joined(const QString& words, const QString& engineText)
{
    // Without an engine text the words stand alone, with no trailing carriage return.
    return engineText.isEmpty() ? words : words + u'\r' + engineText;
}
} // namespace

DataError::DataError(const QString& engineText, const QString& words)
    : AppError(joined(words, engineText)), m_words(words), m_engineText(engineText)
{
}

QString DataError::generalDataFileWords()
{
    return QStringLiteral("数据文件读写失败，请检查数据文件zaveve.mdb是否完好");
}

QString dataFileWords(int sqliteResultCode)
{
    // Result codes of SQLite; the low byte is the primary code.
    enum : int {
        Error = 1,
        Perm = 3,
        Busy = 5,
        Locked = 6,
        ReadOnly = 8,
        IoErr = 10,
        Corrupt = 11,
        Full = 13,
        CantOpen = 14,
        Auth = 23,
        NotADb = 26
    };
    // An extended code falls into its primary code's case: 266 is 256 + 10, so it reads as IoErr.
    switch (sqliteResultCode & 0xFF) {
    case ReadOnly:
    case Perm:
    case CantOpen:
    case Auth:
        return QStringLiteral("数据文件无法写入，请检查文件是否被删除或只读");
    case Full:
        return QStringLiteral("磁盘空间已满，数据文件无法写入，请清理磁盘后再试");
    case Busy:
    case Locked:
        return QStringLiteral("数据文件正被其他程序使用，请关闭该程序后再试");
    case IoErr:
        return QStringLiteral("读写数据文件时磁盘出错，请检查磁盘和数据文件");
    case Corrupt:
    case NotADb:
        return QStringLiteral("数据文件已损坏，请从备份恢复数据");
    case Error:
        return QStringLiteral(
            "数据文件缺少程序需要的表或栏目，可能不是本软件的数据文件或已损坏，请从备份恢复数据");
    default:
        return DataError::generalDataFileWords();
    }
}

DataError dataErrorOf(const QSqlError& error)
{
    const QString text = error.text().trimmed();
    bool isCode = false;
    // An empty or non-numeric native code clears isCode, and the general words are used.
    const int code = error.nativeErrorCode().toInt(&isCode);
    return DataError(text.isEmpty() ? QStringLiteral("Unknown data file error") : text,
                     isCode ? dataFileWords(code) : DataError::generalDataFileWords());
}
