#include "platform/ui/chinese_qt_texts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

// Resources of a static library are registered by hand.
static void initChineseResource()
{
    Q_INIT_RESOURCE(qt_chinese);
}

bool installChineseQtTexts(QCoreApplication& app)
{
    initChineseResource();
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/translations/qtbase_zh_CN.qm"))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    // Month and day names, and the order of the parts of a date, follow the
    // default locale in every widget.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    return true;
}
