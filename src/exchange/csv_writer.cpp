/*
 * Writes an ExportSheet as CSV straight to a device, one line at a time: the byte-order mark, the
 * title, the headers, then each row as readRow delivers it. Every line goes through writeLine,
 * which quotes, joins and encodes the fields, and the first write that falls short ends the export
 * with false.
 */
#include "exchange/csv_writer.h"

#include <QIODevice>
#include <QLocale>

QString csvField(const QString& text)
{
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!quote)
        return text;
    // The text a"b becomes "a""b". The copy is there because replace changes its string in place.
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

namespace {
QString numberText(double value)
{
    // The shortest text that reads back as the same number, with a point
    // whatever the system's decimal separator, as the format wants it.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool writeLine(QIODevice& out, const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted.append(csvField(field));
    // Encoded before the comparison because write counts bytes, and a Chinese character takes
    // several in UTF-8.
    const QByteArray line = (quoted.join(u',') + QStringLiteral("\r\n")).toUtf8();
    return out.write(line) == line.size();
}
} // namespace

bool writeCsvSheet(const ExportSheet& sheet, QIODevice& out)
{
    const QByteArray bom("\xEF\xBB\xBF");
    if (out.write(bom) != bom.size())
        return false;
    const int columns = int(sheet.headers.size());
    if (!writeLine(out, {sheet.title}) || !writeLine(out, sheet.headers))
        return false;
    std::vector<SheetValue> values;
    QStringList fields;
    for (int r = 0; r < sheet.rowCount; ++r) {
        // Gives readRow the size it indexes into, and clears the previous row's values from cells
        // it might leave unset.
        values.assign(std::size_t(columns), SheetValue{});
        sheet.readRow(r, values);
        fields.clear();
        for (const SheetValue& v : values)
            fields.append(v.kind == SheetValue::Number ? numberText(v.number) : v.text);
        if (!writeLine(out, fields))
            return false;
    }
    return true;
}
