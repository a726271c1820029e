#include "exchange/sheet_readers.h"

#include <array>

namespace {
// The separator the first line uses most, outside quotes: comma, tab (Excel's
// "Unicode text") or semicolon (Excel where the decimal mark is a comma).
QChar separatorOf(QStringView text)
{
    const std::array<QChar, 3> candidates = {u',', u'\t', u';'};
    std::array<int, 3> counts = {0, 0, 0};
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted)
            for (size_t i = 0; i < candidates.size(); ++i)
                if (c == candidates[i])
                    ++counts[i];
    }
    size_t best = 0;
    for (size_t i = 1; i < candidates.size(); ++i)
        if (counts[i] > counts[best])
            best = i;
    return candidates[best];
}
} // namespace

SheetRead readCsvBytes(const QByteArray& bytes, const SheetLimits& limits)
{
    SheetRead read;
    const QString text = decodeTextFile(bytes);
    const QChar separator = separatorOf(text);
    const qsizetype n = text.size();
    const QChar* s = text.constData();

    QStringList row;
    QString cell;
    bool rowHasText = false;
    auto append = [&](QChar c) {
        if (cell.size() < limits.cellLength)
            cell.append(c);
    };
    auto endCell = [&] {
        if (row.size() < limits.columns)
            row.append(cell);
        cell.clear();
    };
    auto endRow = [&] {
        endCell();
        while (!row.isEmpty() && row.constLast().isEmpty())
            row.removeLast();
        read.rows.push_back(row);
        row.clear();
        rowHasText = false;
    };

    qsizetype i = 0;
    while (i < n && int(read.rows.size()) < limits.rows) {
        const QChar c = s[i];
        if (c == u'"' && cell.isEmpty()) {
            // A quoted field: separators and line breaks inside it are text,
            // "" is one quotation mark. An unclosed quote runs to the end.
            ++i;
            while (i < n) {
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                append(s[i]);
                ++i;
            }
            rowHasText = true;
            continue;
        }
        if (c == separator) {
            endCell();
            rowHasText = true;
            ++i;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n')
                ++i;
            ++i;
            endRow();
            continue;
        }
        append(c);
        rowHasText = true;
        ++i;
    }
    // A last line without a line break.
    if (int(read.rows.size()) < limits.rows && (rowHasText || !cell.isEmpty()))
        endRow();
    return read;
}
