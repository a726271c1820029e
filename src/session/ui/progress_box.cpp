#include "session/ui/progress_box.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

Txtjdform::Txtjdform(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("xtjdform"));
    setWindowTitle(QStringLiteral("系统进度显示框"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("系统正在读取数据,请稍候........"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    p = new QProgressBar(this);
    p->setObjectName(QStringLiteral("p"));
    p->setRange(0, 100);
    p->setValue(0);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(p);
    resize(360, 110);
}

void Txtjdform::StepProgress()
{
    p->setValue(p->value() + 1);
    if (p->value() >= p->maximum())
        p->setValue(1);
    repaint();
    QCoreApplication::processEvents();
}

void Txtjdform::showWhileWorking()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
