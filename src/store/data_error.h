#pragma once
#include "platform/app_error.h"

class QSqlError;

// A failed statement on the data file. Its text reaches the standard error
// box: the operator's words first, then the engine's own text, which means
// nothing to an operator but everything to whoever helps them.
class DataError : public AppError {
public:
    explicit DataError(const QString& engineText, const QString& words = generalDataFileWords());
    const QString& words() const noexcept { return m_words; }
    const QString& engineText() const noexcept { return m_engineText; }

    static QString generalDataFileWords();

private:
    QString m_words;
    QString m_engineText;
};

// What an SQLite result code (primary or extended) means to the operator.
QString dataFileWords(int sqliteResultCode);
// The error of a failed statement, its words chosen by the engine's result code.
DataError dataErrorOf(const QSqlError& error);
