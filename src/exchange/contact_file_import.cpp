/*
 * Takes a contact file from disk to the contact book in two steps that meet in the staging table.
 * Reading tells vCard from sheet by the first bytes and hands the parsed content to the matching
 * staging function; LoadImportFile then replaces the table's rows, and mergeStagedImport merges
 * them under the chosen rules. Between the two steps a caller can ask whether groups are present
 * and look up a typed group path in the tree. After a merge, followImportedContacts brings the
 * open book up to date or reports that it must be read again.
 */
#include "exchange/contact_file_import.h"

#include "contacts/contact_book.h"
#include "contacts/group_tree.h"
#include "exchange/import_staging.h"
#include "exchange/sheet_readers.h"
#include "exchange/vcard_reader.h"
#include "store/text_utils.h"

#include <QFile>

ImportFileRead readImportFile(const QString& path)
{
    ImportFileRead read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = QStringLiteral("无法打开文件：") + path;
        return read;
    }
    // Only the content decides here, so a vCard file with a misleading extension is still read as
    // one. Both readers take the path, so this handle is closed before either runs.
    if (looksLikeVCard(file.peek(4096))) {
        file.close();
        const VCardRead cards = readVCardFile(path, MostImportedRows);
        if (!cards.ok())
            read.error = cards.error;
        else
            read.rows = stageVCards(cards.cards);
        return read;
    }
    file.close();
    SheetLimits limits;
    limits.rows = MostImportedRows;
    limits.columns = 25;
    const SheetRead sheet = readSheetFile(path, limits);
    if (!sheet.ok()) {
        read.error = sheet.error;
        return read;
    }
    // A sheet without our headers may be a mail client's address book.
    if (findSheetLayout(sheet.rows).fixed)
        if (std::optional<std::vector<SelectionRow>> mailClient = stageMailClientRows(sheet.rows)) {
            read.rows = std::move(*mailClient);
            return read;
        }
    // Reached with recognised headers and also with none at all; in the second case stageSheetRows
    // takes the columns in their fixed order.
    read.rows = stageSheetRows(sheet.rows);
    return read;
}

ImportFileRead LoadImportFile(const QString& path)
{
    ImportFileRead read = readImportFile(path);
    // After a read error the table keeps its earlier rows. A file that was read but gave no usable
    // row still replaces them.
    if (read.ok())
        SelectionTable::replaceAll(read.rows);
    return read;
}

bool stagedRowsHaveGroups()
{
    for (const SelectionRow& row : SelectionTable::all())
        if (!isBlank(row.fz))
            return true;
    return false;
}

QString groupQuestionText()
{
    return QStringLiteral("通讯录文件中含有分组信息，你确定要连分组信息一起倒入吗?\r如果你不想倒入分组信息,请先指定程序的导入添加到分组");
}

BookImportCounts mergeStagedImport(const QString& operatorName, const QString& targetGroupPath,
                                   const std::function<void()>& stepProgress)
{
    ImportRules rules;
    rules.creator = operatorName;
    rules.isPrivate = true;
    if (!isBlank(targetGroupPath))
        rules.targetGroupPath = targetGroupPath;
    return importStagedContacts(rules, stepProgress);
}

bool followImportedContacts(const BookImportCounts& counts)
{
    // Each contact is read again on its own: past this many, reading the
    // whole table once is quicker.
    constexpr size_t MostFollowed = 5000;
    ContactBook* book = ContactBook::current();
    // With 5000 written contacts the book still follows one by one; with 5001 the caller has to
    // reload it.
    if (!book || book->isLoading() || counts.writtenIds.size() > MostFollowed)
        return false;
    for (const qint64 id : counts.writtenIds)
        book->contactSaved(id);
    return true;
}

QString importDoneText(const BookImportCounts& counts)
{
    return QStringLiteral("成功导入") + QString::number(counts.added + counts.updated) + QStringLiteral("条,通讯录");
}

namespace {
// Searches depth first, with chain holding the labels from the root down to the current node. The
// innermost call that matches fills found, and the outer calls see it filled and only pass true
// up, so found must be empty at the start. After a match chain is not unwound.
bool findPath(const std::vector<GroupNode>& nodes, QStringList& chain, const QString& wanted, QString* found)
{
    for (const GroupNode& node : nodes) {
        chain.append(node.label);
        const QString path = SelectedGroupPath(chain);
        if (path == wanted || findPath(node.children, chain, wanted, found)) {
            if (found->isEmpty())
                *found = path;
            return true;
        }
        chain.removeLast();
    }
    return false;
}
} // namespace

std::optional<QString> chosenGroupPath(const QString& typed)
{
    QStringList names;
    // Blank pieces are dropped, so a leading, doubled or last backslash does not matter: "客户\VIP\"
    // gives the two names 客户 and VIP.
    for (const QString& name : typed.split(u'\\'))
        if (!isBlank(name))
            names.append(trimBlanks(name));
    if (names.isEmpty())
        return std::nullopt;
    // The typed names go through the same function that builds the tree's paths, so findPath can
    // compare the two as plain strings.
    const QString wanted = SelectedGroupPath(names);
    QStringList chain;
    QString found;
    if (!findPath(LoadGroupTree(), chain, wanted, &found))
        return std::nullopt;
    return found;
}
