/*
 * Prepares a stored SMS, trimmed and paired with an operator, for re-sending.
 */
#include "sms/sms_history.h"

QString resendText(const QString& text)
{
    const qsizetype cut = text.indexOf(QStringLiteral("\r>"));
    // "ab\r>c" has cut 2, so left(3) gives "ab\r".
    return cut < 0 ? text : text.left(cut + 1);
}

ComposerPreset resendPreset(const QString& storedText, const QString& operatorName)
{
    return {resendText(storedText), operatorName};
}
