#include "platform/ui/toolbar_icons.h"

#include <QFile>

// Resources of a static library are registered by hand.
static void initIconResource()
{
    Q_INIT_RESOURCE(toolbar_icons);
}

QIcon toolbarIcon(const QString& name)
{
    initIconResource();
    const QString file = QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
    return QFile::exists(file) ? QIcon(file) : QIcon();
}
