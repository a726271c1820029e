/*
 * Reads the first sheet of an .xlsx workbook, a zip archive of XML parts, from memory into rows of
 * text. The shared strings are loaded first, because cells refer to them by index; then the
 * workbook and its relationships lead to the sheet's part, which is walked token by token while
 * the current row, column, type and value are tracked. All parts go through XmlPart, which unpacks
 * them piece by piece and remembers whether something went wrong. The caller's limits bound the
 * rows, columns and text length kept.
 */
#include "exchange/sheet_readers.h"

#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

namespace {
// No part of a workbook we read is allowed to unpack to more than this, so a
// zip bomb ends after seconds instead of minutes (memory stays bounded
// anyway: a part is read a piece at a time). A sheet of 10,000 rows of
// contacts unpacks to a few megabytes.
constexpr qint64 LargestPart = 64LL * 1024 * 1024;
// Shared strings past this many characters are not kept: their cells read
// empty.
constexpr qint64 MostSharedCharacters = 32LL * 1024 * 1024;

// The one message for every failure here: bytes that do not open as a zip, a sheet part that is
// absent, or XML that cannot be read.
const QString Damaged = QStringLiteral("文件不是可读的Excel文件，或已损坏");

// Discarding closes the archive without writing anything back.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// One part of the archive read as XML a piece at a time: the reader never
// holds more than a piece of the unpacked text.
class XmlPart {
public:
    // A part that is absent or cannot be opened leaves m_file null, which exists() reports. The
    // archive is only borrowed and has to stay open while the part is read.
    XmlPart(zip_t* archive, const QString& name)
    {
        const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index >= 0)
            m_file.reset(zip_fopen_index(archive, zip_uint64_t(index), 0));
    }
    bool exists() const { return m_file != nullptr; }
    // False when the unpacked part grew past its limit or was damaged.
    bool sound() const { return m_sound; }

    // The parser reports a premature end whenever it runs out of bytes, the very first call
    // included. That is the cue to fill() and let it resume where it stopped; any other XML error
    // marks the part as unsound. Callers must treat Invalid as the end, or they would loop
    // forever.
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType t = m_xml.readNext();
            if (t == QXmlStreamReader::Invalid && m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
                fill())
                continue;
            if (t == QXmlStreamReader::Invalid && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                m_sound = false;
            return t;
        }
    }
    QXmlStreamReader& xml() { return m_xml; }

private:
    // True only when new bytes reached the parser. Once m_ended is set, no later call reads the
    // entry again.
    bool fill()
    {
        if (!m_file || m_ended)
            return false;
        char buffer[65536];
        const zip_int64_t got = zip_fread(m_file.get(), buffer, sizeof buffer);
        if (got <= 0) {
            m_ended = true;
            if (got < 0)
                m_sound = false;
            return false;
        }
        m_total += got;
        // Checked before the data is passed on, so the piece that crosses the limit is never
        // parsed. With full pieces of 64 KiB, 1,024 of them go through and the next is refused.
        if (m_total > LargestPart) {
            m_ended = true;
            m_sound = false;
            return false;
        }
        m_xml.addData(QByteArray(buffer, int(got)));
        return true;
    }

    std::unique_ptr<zip_file_t, EntryCloser> m_file;
    QXmlStreamReader m_xml;
    qint64 m_total = 0;
    bool m_ended = false;
    bool m_sound = true;
};

// The characters of the <t> elements inside the current element, leaving out
// the phonetic runs (<rPh>) that East Asian sheets carry beside the text.
QString textOf(XmlPart& part, int cellLength)
{
    QString text;
    // Starts at 1 because the caller has already taken the start tag. The loop therefore ends on
    // the matching end tag, which is consumed here and not seen by the caller.
    int depth = 1;
    int inT = 0;
    int inPhonetic = 0;
    while (depth > 0) {
        const QXmlStreamReader::TokenType t = part.next();
        if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument)
            break;
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (part.xml().name() == u"t")
                ++inT;
            else if (part.xml().name() == u"rPh")
                ++inPhonetic;
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
            if (part.xml().name() == u"t" && inT > 0)
                --inT;
            else if (part.xml().name() == u"rPh" && inPhonetic > 0)
                --inPhonetic;
        } else if (t == QXmlStreamReader::Characters && inT > 0 && inPhonetic == 0 && text.size() < cellLength) {
            text += part.xml().text().left(cellLength - text.size());
        }
    }
    return text;
}

// A workbook without this part gives an empty list and leaves *sound as the caller set it.
std::vector<QString> sharedStrings(zip_t* archive, int cellLength, bool* sound)
{
    std::vector<QString> strings;
    XmlPart part(archive, QStringLiteral("xl/sharedStrings.xml"));
    if (!part.exists())
        return strings;
    qint64 kept = 0;
    for (;;) {
        const QXmlStreamReader::TokenType t = part.next();
        if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument)
            break;
        if (t == QXmlStreamReader::StartElement && part.xml().name() == u"si") {
            QString s = textOf(part, cellLength);
            kept += s.size();
            // A dropped string still takes its slot, since cells refer to strings by position. The
            // count only grows, so after the first dropped string only empty ones follow.
            strings.push_back(kept <= MostSharedCharacters ? std::move(s) : QString());
        }
    }
    *sound = part.sound();
    return strings;
}

// The part of the first sheet named by the workbook, or the usual name.
QString firstSheetPart(zip_t* archive)
{
    QString id;
    {
        XmlPart workbook(archive, QStringLiteral("xl/workbook.xml"));
        while (workbook.exists()) {
            const QXmlStreamReader::TokenType t = workbook.next();
            if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument)
                break;
            if (t == QXmlStreamReader::StartElement && workbook.xml().name() == u"sheet") {
                // Compares the name without its prefix, so r:id matches whatever prefix the file
                // uses, while sheetId does not.
                for (const QXmlStreamAttribute& a : workbook.xml().attributes())
                    if (a.name() == u"id")
                        id = a.value().toString();
                break;
            }
        }
    }
    if (!id.isEmpty()) {
        XmlPart rels(archive, QStringLiteral("xl/_rels/workbook.xml.rels"));
        while (rels.exists()) {
            const QXmlStreamReader::TokenType t = rels.next();
            if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument)
                break;
            if (t == QXmlStreamReader::StartElement && rels.xml().name() == u"Relationship" &&
                rels.xml().attributes().value(QStringLiteral("Id")) == id) {
                // A target with a leading slash counts from the archive's root; others are
                // relative to xl/, so "worksheets/sheet2.xml" gives "xl/worksheets/sheet2.xml".
                const QString target = rels.xml().attributes().value(QStringLiteral("Target")).toString();
                if (target.startsWith(u'/'))
                    return target.mid(1);
                return QStringLiteral("xl/") + target;
            }
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// "BC12" -> column 54 (0-based), or -1 when the reference names none.
int columnOf(QStringView reference)
{
    // Letters count as base-26 digits from 1 to 26: B is 2, C makes it 2 * 26 + 3 = 55, less 1 is
    // 54. Stopping after four letters keeps the int from overflowing on a long run.
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && i < 4; ++i) {
        const QChar c = reference[i];
        if (c >= u'A' && c <= u'Z')
            column = column * 26 + (c.unicode() - u'A' + 1);
        else
            break;
    }
    return i == 0 ? -1 : column - 1;
}

// Turns a cell's raw value into text by its t attribute. A shared index that is no number or lies
// past the list gives an empty text; a numeric cell that does not parse keeps its raw text.
QString cellText(const QString& type, const QString& value, const std::vector<QString>& shared)
{
    if (type == u"s") {
        bool ok = false;
        const qulonglong index = value.toULongLong(&ok);
        return ok && index < shared.size() ? shared[index] : QString();
    }
    if (type == u"b")
        return value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type.isEmpty() || type == u"n") {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? numberCellText(number) : value;
    }
    return value; // str (a formula's text), e (an error), d (an ISO date)
}
} // namespace

SheetRead readXlsxBytes(const QByteArray& bytes, const SheetLimits& limits)
{
    SheetRead read;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads from it without copying or freeing it,
    // so bytes must stay unchanged until the archive is closed.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        read.error = Damaged;
        return read;
    }
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        // An archive that opened owns the source; after a failed open it is still ours to free.
        zip_source_free(source);
        read.error = Damaged;
        return read;
    }

    // Starts true because a workbook may have no shared strings at all.
    bool stringsSound = true;
    const std::vector<QString> shared = sharedStrings(archive.get(), limits.cellLength, &stringsSound);
    XmlPart sheet(archive.get(), firstSheetPart(archive.get()));
    if (!sheet.exists() || !stringsSound) {
        read.error = Damaged;
        return read;
    }

    // Stays 0 until the first row element; cells met before that are put into row 1.
    int rowNumber = 0; // 1-based number of the row being read
    int column = 0;
    QString type;
    QString value;
    bool inValue = false;
    // Fills gaps with empty rows so that row n is always at index n - 1: asking for row 5 when two
    // exist adds three.
    auto rowAt = [&](int number) -> QStringList& {
        while (int(read.rows.size()) < number)
            read.rows.emplace_back();
        return read.rows[size_t(number - 1)];
    };
    // Empty texts create neither rows nor cells. A text at column 3 of an empty row first adds
    // blanks, leaving four cells.
    auto put = [&](int number, int at, const QString& text) {
        if (text.isEmpty() || at < 0 || at >= limits.columns)
            return;
        QStringList& row = rowAt(number);
        while (row.size() <= at)
            row.append(QString());
        row[at] = text.left(limits.cellLength);
    };

    for (;;) {
        const QXmlStreamReader::TokenType t = sheet.next();
        if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument)
            break;
        QXmlStreamReader& xml = sheet.xml();
        if (t == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"row") {
                bool ok = false;
                const int r = xml.attributes().value(QStringLiteral("r")).toInt(&ok);
                // Rows come in order; a row number that goes back is not believed.
                rowNumber = ok && r > rowNumber ? r : rowNumber + 1;
                column = 0;
                // Row numbers only rise, so once one is past the limit no later row can fit and
                // the sheet is left unread from there.
                if (rowNumber > limits.rows)
                    break;
            } else if (name == u"c") {
                const QStringView reference = xml.attributes().value(QStringLiteral("r"));
                const int at = columnOf(reference);
                // Without a usable reference the cell takes the column after the previous one.
                if (at >= 0)
                    column = at;
                type = xml.attributes().value(QStringLiteral("t")).toString();
                // Cleared at every cell, as one without a v element would otherwise repeat the
                // last value.
                value.clear();
            } else if (name == u"v") {
                inValue = true;
            } else if (name == u"is") {
                // textOf() also takes the closing tag of the inline string. The text is stored at
                // once, which is why the end of an inlineStr cell stores nothing.
                put(std::max(rowNumber, 1), column, textOf(sheet, limits.cellLength));
            }
        } else if (t == QXmlStreamReader::Characters && inValue) {
            // Added up, since one value can arrive in more than one Characters token.
            if (value.size() < limits.cellLength)
                value += xml.text().left(limits.cellLength - value.size());
        } else if (t == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if (name == u"v") {
                inValue = false;
            } else if (name == u"c") {
                if (type != u"inlineStr")
                    put(std::max(rowNumber, 1), column, cellText(type, value, shared));
                ++column;
            }
        }
    }
    // Rows read before the damage are kept and returned without an error.
    if (!sheet.sound() && read.rows.empty())
        read.error = Damaged;
    for (QStringList& row : read.rows)
        while (!row.isEmpty() && row.constLast().isEmpty())
            row.removeLast();
    return read;
}
