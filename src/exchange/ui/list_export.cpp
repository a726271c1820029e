/*
 * Saves a contact sheet to a file the operator names and then shows it in the file manager.
 * exportGroupMembers builds its sheet and passes it to exportShownList, which does all the asking,
 * checking and writing.
 */
#include "exchange/ui/list_export.h"

#include "exchange/contact_export.h"
#include "platform/app_error.h"
#include "platform/desktop.h"
#include "platform/prompt.h"

#include <QCursor>
#include <QGuiApplication>

QString exportShownList(QWidget* owner, const QString& proposedName, const ExportSheet& sheet)
{
    FileDialogRequest request;
    request.title = QStringLiteral("导出通讯录");
    request.filter = ContactExport::fileTypes();
    request.defaultSuffix = QStringLiteral("xls");
    request.fileName = proposedName;
    const QString path = Prompt::current().saveFile(request);
    if (path.isEmpty())
        return {};
    // The format follows from the path the operator settled on, and the row limit depends on the
    // format, so both are checked after the dialog.
    const ExportFormat format = exportFormatOfPath(path);
    if (!sheetFits(sheet, format)) {
        Prompt::current().information(xlsTooManyRowsMessage(sheet.rowCount));
        return {};
    }
    {
        // A hundred thousand contacts take a second or two.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // Carries a failure past restoreOverrideCursor, so the message box opens with the normal
        // cursor instead of the wait cursor.
        bool written = true;
        try {
            writeExportFile(sheet, path, format);
        } catch (const AppError&) {
            written = false;
        }
        QGuiApplication::restoreOverrideCursor();
        if (!written) {
            Prompt::current().information(ContactExport::FailedMessage);
            return {};
        }
    }
    Desktop::current().showInFileManager(path);
    return path;
}

QString exportGroupMembers(QWidget* owner, std::vector<SmsGroupMember> members)
{
    return exportShownList(owner, ContactExport::GroupFileName,
                           ContactExport::memberSheet(std::move(members), ContactExport::GroupTitle));
}
