/*
 * Looks up once which sheet column holds each field, then takes the rows one at a time: it gathers
 * a card's content lines as strings, folds them into UTF-8 bytes and hands the finished card to
 * the device in one write. Each text is escaped before it is joined to its property name, and
 * folding comes last, so added backslashes count toward the line length. The row buffer is shared
 * by all rows and blanked before each read.
 */
#include "exchange/vcard_writer.h"

#include "store/ole_date.h"

#include <QIODevice>

namespace {
// Each value indexes both Captions and the column table in writeVCardSheet(), so a new field needs
// its caption at the same position, and FieldCount must stay last.
enum Field {
    Name,
    Mobile,
    Tel,
    Fax,
    Email,
    Company,
    Department,
    Post,
    Address,
    Remark,
    Birthday,
    Group,
    Qq,
    Msn,
    Other,
    ChangeMark,
    FieldCount
};

// clang-format off
constexpr const char16_t* Captions[FieldCount] = {
    u"联系人", u"手机", u"座机", u"传真", u"email", u"公司", u"部门", u"职务",
    u"地址",   u"备注", u"生日", u"分组", u"qq",    u"msn",  u"其它", u"时间标",
};
// clang-format on
} // namespace

// CR LF, a lone CR and a lone LF each become one backslash-n pair, so no raw line break can end a
// content line early. "A;B" comes out as "A\;B".
QString vCardText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u',' || c == u';') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            out += QStringLiteral("\\n");
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

// Lengths are counted in UTF-8 bytes, not characters. 200 ASCII bytes become lines of 75, 1 + 74
// and 1 + 51 bytes, CR LF aside.
QByteArray vCardFolded(const QString& line)
{
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    // Three bytes for each fold and two for the last CR LF. Backing up to a character start costs
    // at most three bytes, so a piece never falls below 71 and dividing by 70 covers the folds.
    out.reserve(utf8.size() + utf8.size() / 70 * 3 + 2);
    qsizetype at = 0;
    qsizetype room = 75;
    // Strictly greater: a line of exactly 75 bytes stays whole, and the byte at the cut looked at
    // below always exists.
    while (utf8.size() - at > room) {
        qsizetype cut = at + room;
        // Never inside a character: continuation bytes are 10xxxxxx.
        while (cut > at && (quint8(utf8.at(cut)) & 0xC0) == 0x80)
            --cut;
        out.append(utf8.constData() + at, cut - at);
        out.append("\r\n ");
        at = cut;
        room = 74; // the continuation's leading blank counts
    }
    out.append(utf8.constData() + at, utf8.size() - at);
    out.append("\r\n");
    return out;
}

bool writeVCardSheet(const ExportSheet& sheet, QIODevice& out)
{
    int column[FieldCount];
    for (int f = 0; f < FieldCount; ++f) {
        // -1 marks a field the sheet has no column for; with duplicate captions the first column
        // wins.
        column[f] = -1;
        for (int c = 0; c < sheet.headers.size() && column[f] < 0; ++c)
            if (sheet.headers.at(c).compare(QString::fromUtf16(Captions[f]), Qt::CaseInsensitive) == 0)
                column[f] = c;
    }
    std::vector<SheetValue> values;
    for (int r = 0; r < sheet.rowCount; ++r) {
        // Blanked anew so that a cell readRow() leaves untouched cannot show the previous row's
        // value.
        values.assign(std::size_t(sheet.headers.size()), SheetValue{});
        sheet.readRow(r, values);
        auto value = [&](Field f) -> const SheetValue& {
            static const SheetValue none;
            return column[f] < 0 ? none : values[std::size_t(column[f])];
        };
        auto text = [&](Field f) { return value(f).text; };
        QStringList lines{QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0")};
        // FN may not be empty: a contact without a name goes by its company or number.
        QString shown = text(Name);
        for (Field fallback : {Company, Mobile, Tel})
            if (shown.isEmpty())
                shown = text(fallback);
        lines << QStringLiteral("FN:") + vCardText(shown);
        // Chinese names are not split into family and given name.
        lines << QStringLiteral("N:") + vCardText(text(Name)) + QStringLiteral(";;;;");
        // Only the value is escaped; the name goes in as given, which keeps the comma of
        // TYPE=WORK,FAX a separator.
        auto add = [&lines](const QString& name, const QString& v) {
            if (!v.isEmpty())
                lines << name + u':' + vCardText(v);
        };
        add(QStringLiteral("TEL;TYPE=CELL"), text(Mobile));
        add(QStringLiteral("TEL;TYPE=WORK"), text(Tel));
        add(QStringLiteral("TEL;TYPE=WORK,FAX"), text(Fax));
        add(QStringLiteral("EMAIL;TYPE=INTERNET"), text(Email));
        // The semicolon between the two parts is added outside the escaping. A department alone
        // keeps its place as the second part: "ORG:;Sales".
        if (!text(Company).isEmpty() || !text(Department).isEmpty())
            lines << QStringLiteral("ORG:") + vCardText(text(Company)) +
                         (text(Department).isEmpty() ? QString() : u';' + vCardText(text(Department)));
        add(QStringLiteral("TITLE"), text(Post));
        // The whole address goes into the street, third of the seven ADR parts, hence two
        // semicolons before it and four after.
        if (!text(Address).isEmpty())
            lines << QStringLiteral("ADR;TYPE=WORK:;;") + vCardText(text(Address)) + QStringLiteral(";;;;");
        add(QStringLiteral("NOTE"), text(Remark));
        if (value(Birthday).kind == SheetValue::Date) {
            const QDate day = OleDate::toDate(value(Birthday).number);
            if (day.isValid())
                lines << QStringLiteral("BDAY:") + day.toString(Qt::ISODate);
        }
        add(QStringLiteral("CATEGORIES"), text(Group));
        add(QStringLiteral("X-QQ"), text(Qq));
        add(QStringLiteral("X-MSN"), text(Msn));
        add(QStringLiteral("X-QINGHE-OTHER"), text(Other));
        if (value(ChangeMark).kind == SheetValue::Number) {
            const QDateTime mark = OleDate::toDateTime(value(ChangeMark).number);
            if (mark.isValid())
                lines << QStringLiteral("REV:") + mark.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        }
        lines << QStringLiteral("END:VCARD");
        QByteArray card;
        for (const QString& line : lines)
            card += vCardFolded(line);
        // A short write counts as a failure too; cards written earlier stay in the device.
        if (out.write(card) != card.size())
            return false;
    }
    return true;
}
