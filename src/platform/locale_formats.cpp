#include "platform/locale_formats.h"

#include <QLocale>
#include <QRegularExpression>

namespace LocaleFormats {
namespace {
QString formatOverride;
QChar separatorOverride;

// A machine with no locale set (the C locale, as on a fresh server install)
// would show "7 Dec 2026" in windows that speak Chinese everywhere else; such a
// machine gets the formats of a Chinese system instead.
QLocale formatLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::Chinese, QLocale::China) : system;
}
} // namespace

QString shortDateFormat()
{
    if (!formatOverride.isEmpty())
        return formatOverride;
    QString format = formatLocale().dateFormat(QLocale::ShortFormat);
    // Two-digit years would read back in the 1900s.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

QString formatShortDate(QDate date)
{
    return date.toString(shortDateFormat());
}

QString formatShortDateTime(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    return formatShortDate(moment.date()) + u' ' + moment.time().toString(QStringLiteral("HH:mm:ss"));
}

QDate parseShortDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), shortDateFormat());
}

QChar decimalSeparator()
{
    if (!separatorOverride.isNull())
        return separatorOverride;
    const QString sep = formatLocale().decimalPoint();
    return sep.isEmpty() ? QChar(u'.') : sep.at(0);
}

void overrideShortDateFormat(const QString& format)
{
    formatOverride = format;
}
void overrideDecimalSeparator(QChar separator)
{
    separatorOverride = separator;
}

} // namespace LocaleFormats
