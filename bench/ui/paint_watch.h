#pragma once
// Shared by the window benchmarks: notes the first paint of a widget it
// watches, so a timing can stop when the operator would first see rows.
#include <QEvent>
#include <QObject>

class PaintWatch final : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};
