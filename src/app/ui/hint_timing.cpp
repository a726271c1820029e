/*
 * Gives tool tips one delay and one display time across the whole application. A proxy style
 * answers Qt's question about the delay, while an event filter on the application shows the tip
 * itself with a fixed duration.
 */
#include "app/ui/hint_timing.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace {
class HintPauseStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return HintPauseMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Qt picks how long a hint stays from its length; we show every hint for the
// same time instead.
class HintDuration final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QString hint = widget->toolTip();
        // A widget without a tip text of its own goes on to Qt, so one that builds its tips while
        // handling the event still can.
        if (hint.isEmpty())
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), hint, widget, {}, HintHidePauseMs);
        // Stops the event here; otherwise the widget would show the tip again with Qt's own
        // duration.
        return true;
    }
};
} // namespace

void applyHintTimings(QApplication& app)
{
    app.setStyle(new HintPauseStyle);
    app.installEventFilter(new HintDuration(&app));
}
