#include "platform/locale_formats.h"

#include <QLocale>
#include <QRegularExpression>

namespace LocaleFormats {
namespace {
QString formatOverride;
QChar separatorOverride;
} // namespace

QString shortDateFormat()
{
    if (!formatOverride.isEmpty())
        return formatOverride;
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Two-digit years would read back in the 1900s.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

QString formatShortDate(QDate date)
{
    return date.toString(shortDateFormat());
}

QDate parseShortDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), shortDateFormat());
}

QChar decimalSeparator()
{
    if (!separatorOverride.isNull())
        return separatorOverride;
    const QString sep = QLocale::system().decimalPoint();
    return sep.isEmpty() ? QChar(u'.') : sep.at(0);
}

void overrideShortDateFormat(const QString& format) { formatOverride = format; }
void overrideDecimalSeparator(QChar separator) { separatorOverride = separator; }

} // namespace LocaleFormats
