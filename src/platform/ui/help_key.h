#pragma once
#include <QString>

class QWidget;

// F1 anywhere in the window opens its page of the operator's manual (see
// platform/help.h); a failure shows in the error box. Every window calls this
// once with its page name, and the manual has a page of that name.
void installHelpKey(QWidget* window, const QString& page);
