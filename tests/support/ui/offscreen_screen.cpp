/*
 * Describes a single screen in a JSON file and names that file in QT_QPA_PLATFORM, which Qt reads
 * when the application object is made.
 */
#include "support/ui/offscreen_screen.h"

#include <QFile>
#include <QTemporaryDir>

void useOffscreenScreen(QSize size, const QTemporaryDir& dir)
{
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot describe the screen");
    file.write(
        QStringLiteral(
            R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96}]})")
            .arg(size.width())
            .arg(size.height())
            .toUtf8());
    // Closing flushes the text to disk before the platform plugin reads it.
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
}
