#include "platform/ui/modal_runner.h"

#include <QDialog>

namespace {
class ExecModalRunner final : public ModalRunner {
public:
    int run(QDialog& dialog) override { return dialog.exec(); }
};

ExecModalRunner execRunner;
ModalRunner* installed = nullptr;
} // namespace

ModalRunner& ModalRunner::current()
{
    return installed ? *installed : execRunner;
}

void ModalRunner::install(ModalRunner* runner)
{
    installed = runner;
}

int runModal(QDialog& dialog)
{
    return ModalRunner::current().run(dialog);
}
