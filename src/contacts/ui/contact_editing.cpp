#include "contacts/ui/contact_editing.h"

#include "contacts/contact_editing_logic.h"
#include "contacts/ui/contact_editor.h"
#include "platform/prompt.h"
#include "platform/ui/modal_runner.h"

std::optional<qint64> runAddContact(QWidget* parent, const QString& presetGroupPath)
{
    TAdd_lxrform editor(parent);
    editor.setEntry(newEntry(presetGroupPath));
    runModal(editor);
    if (!editor.Accepted)
        return std::nullopt;
    const AddOutcome outcome = addContact(editor.entry());
    if (outcome.duplicate)
        Prompt::current().information(QStringLiteral("该联系人电话已创建"));
    return outcome.id;
}

bool runEditContact(QWidget* parent, qint64 contactId)
{
    const std::optional<Contact> stored = storedContact(contactId);
    if (!stored)
        return false;
    if (isSuiteContact(*stored)) {
        Prompt::current().information(QStringLiteral("请不要在该模块编辑好"));
        return false;
    }
    TAdd_lxrform editor(parent);
    editor.setEntry(entryFromContact(*stored));
    runModal(editor);
    if (!editor.Accepted)
        return false;
    saveEditedContact(*stored, editor.entry());
    return true;
}

bool runDeleteContacts(QWidget*, const std::vector<qint64>& selectedIds, std::optional<qint64> currentId)
{
    if (selectedIds.size() < 2) {
        if (!currentId)
            return false;
        deleteContacts({*currentId});
        return true;
    }
    if (!Prompt::current().question(deleteSelectionQuestion(int(selectedIds.size()))))
        return false;
    deleteContacts(selectedIds);
    return true;
}
