#include "platform/locale_formats.h"

#include <QCoreApplication>
#include <QTest>

// Runs as a machine with no locale set (LC_ALL=C, see main below).
class TestLocaleFormats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without a system locale, dates and money are written as on a Chinese
    // system: no English month names in the windows or the settings files.
    void noSystemLocaleWritesChineseFormats()
    {
        QCOMPARE(QLocale::system().language(), QLocale::C);
        const QDate day(2026, 12, 7);
        const QString text = LocaleFormats::formatShortDate(day);
        QCOMPARE(text, QLocale(QLocale::Chinese, QLocale::China).toString(day, LocaleFormats::shortDateFormat()));
        QVERIFY2(!text.contains(QStringLiteral("Dec")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("2026")));
        QCOMPARE(LocaleFormats::parseShortDate(text), day);
        QCOMPARE(LocaleFormats::decimalSeparator(), QChar(u'.'));
    }
};

int main(int argc, char** argv)
{
    // Before anything asks Qt for the system locale.
    qputenv("LC_ALL", "C");
    QCoreApplication app(argc, argv);
    TestLocaleFormats test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_locale_formats.moc"
