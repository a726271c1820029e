#include "exchange/ui/suite_sync_command.h"

#include "contacts/contact_book.h"
#include "exchange/suite_sync.h"
#include "platform/prompt.h"
#include "session/session_state.h"
#include "session/ui/progress_box.h"

#include <QLabel>

#include <memory>

namespace {
// The program's progress box, one per source, on top and taking all input
// while it shows.
class ProgressBoxPerSource final : public SuiteSyncProgress {
public:
    explicit ProgressBoxPerSource(QWidget* owner) : m_owner(owner) {}

    void beginSource(SuiteSource) override
    {
        m_box = std::make_unique<Txtjdform>(m_owner);
        m_box->Label1->setText(SuiteSync::ProgressLabel);
        m_box->showWhileWorking();
    }
    void step() override { m_box->StepProgress(); }
    void endSource() override { m_box.reset(); }

private:
    QWidget* m_owner;
    std::unique_ptr<Txtjdform> m_box;
};
} // namespace

bool runSuiteSyncCommand(QWidget* owner)
{
    Prompt::current().information(SuiteSync::StartMessage);
    // The run writes the contacts in one transaction: the book must not read
    // half of it while the progress box lets events through.
    if (ContactBook* book = ContactBook::current())
        book->stopLoading();
    ProgressBoxPerSource progress(owner);
    const SuiteSyncResult result = RunSuiteSync(suiteModuleFor(currentSession().Edition), progress);
    if (!result.succeeded)
        Prompt::current().error(result.errorText);
    return result.succeeded;
}
