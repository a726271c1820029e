#include "sms/sms_history.h"

QString ResendText(const QString& text)
{
    const qsizetype cut = text.indexOf(QStringLiteral("\r>"));
    return cut < 0 ? text : text.left(cut + 1);
}

ComposerPreset ResendPreset(const QString& storedText, const QString& operatorName)
{
    return {ResendText(storedText), operatorName};
}
