#include "contacts/ui/contact_editing.h"

#include "contacts/contact_editing_logic.h"
#include "contacts/ui/contact_editor.h"
#include "platform/prompt.h"
#include "platform/ui/modal_runner.h"

std::optional<qint64> RunAddContact(QWidget* parent, const QString& presetGroupPath)
{
    TAdd_lxrform editor(parent);
    editor.setEntry(NewEntry(presetGroupPath));
    runModal(editor);
    if (!editor.Accepted)
        return std::nullopt;
    const AddOutcome outcome = AddContact(editor.entry());
    if (outcome.duplicate)
        Prompt::current().information(QStringLiteral("该联系人电话已创建"));
    return outcome.id;
}

bool RunEditContact(QWidget* parent, qint64 contactId)
{
    const std::optional<Contact> stored = storedContact(contactId);
    if (!stored)
        return false;
    if (IsSuiteContact(*stored)) {
        Prompt::current().information(QStringLiteral("请不要在该模块编辑好"));
        return false;
    }
    TAdd_lxrform editor(parent);
    editor.setEntry(EntryFromContact(*stored));
    runModal(editor);
    if (!editor.Accepted)
        return false;
    SaveEditedContact(*stored, editor.entry());
    return true;
}

bool RunDeleteContacts(QWidget*, const std::vector<qint64>& selectedIds, std::optional<qint64> currentId)
{
    if (selectedIds.size() < 2) {
        if (!currentId)
            return false;
        DeleteContacts({*currentId});
        return true;
    }
    if (!Prompt::current().question(DeleteSelectionQuestion(int(selectedIds.size()))))
        return false;
    DeleteContacts(selectedIds);
    return true;
}
