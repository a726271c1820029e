#include "platform/ui/buttons.h"

#include <QPushButton>

QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

QPushButton* makeNonDefaultButton(QWidget* parent, const char* objectName, const QString& caption,
                                  const QString& hint)
{
    QPushButton* button = makeButton(parent, objectName, caption, hint);
    button->setAutoDefault(false);
    return button;
}
