#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;

// One row of KSMS_lxr, the contact record. Dates are OLE day numbers.
struct Contact {
    qint64 id = 0; // auto
    QString name;
    QString company;
    QString mobile; // Mobiletel
    QString address;
    QString remark;    // bz
    QString groupPath; // fltext
    std::optional<int> origin; // cate: 0/empty own, 1..4 from the business suite
    bool deleteMark = false;   // scbj
    std::optional<double> lastDate;
    std::optional<double> birthday;
    QString nameCode;    // cxm
    QString companyCode; // companycxm
    QString tel;
    QString creator; // cjr
    bool isPrivate = false;
    QString department; // BM
    QString post;       // zw
    QString email;
    QString fax;
    QString qq;
    QString msn;
    QString other;
    std::optional<double> changeMark; // sjbj

    friend bool operator==(const Contact&, const Contact&) = default;
};

// What a long batch (the download's import) finds contacts by, and the other
// indexed columns it writes (an update leaves those that stay as they are).
struct ContactKeys {
    qint64 id = 0;
    QString mobile; // Mobiletel
    QString name;
    QString tel;
    std::optional<double> changeMark; // sjbj
    QString email;
    QString groupPath; // fltext
    QString creator;   // cjr
    std::optional<int> origin; // cate
    bool isPrivate = false;
};

namespace ContactTable {
// Column list in the order readContact expects, for queries of other modules.
QString selectColumns();
Contact readContact(const QSqlQuery& query, int firstColumn = 0);

std::optional<Contact> find(qint64 id);
// The name, company and post of each id's contact, none where it is gone:
// what a personal message fills in, read a few hundred ids a statement.
struct ContactLabels {
    QString name;
    QString company;
    QString post; // zw
};
std::vector<std::optional<ContactLabels>> labelsOf(const std::vector<qint64>& ids);
std::vector<Contact> all(); // in id order
qint64 count();
// Returns the new id.
qint64 insert(const Contact& contact);
// Adds count contacts, the i-th as fill(i, contact) leaves it, through one
// prepared statement, in the caller's transaction (sample books).
void insertEach(int count, const std::function<void(int, Contact&)>& fill);
void update(const Contact& contact);
void remove(qint64 id);
void removeMany(const std::vector<qint64>& ids); // one transaction
std::optional<qint64> findByMobileAndCreator(const QString& mobile, const QString& creator);
std::optional<qint64> findByMobile(const QString& mobile);
// The first contact whose e-mail is exactly this text.
std::optional<qint64> findByEmail(const QString& email);

// Group paths (fltext). Each is one statement, run in the caller's transaction
// if there is one, and returns the number of contacts changed.
// Contacts whose path is exactly this one lose their group.
int clearGroupPath(const QString& path);
// Paths that begin with oldPrefix get newPrefix in its place, the rest kept.
int replaceGroupPathPrefix(const QString& oldPrefix, const QString& newPrefix);
// Paths that begin with prefix become newPath as a whole.
int setGroupPathUnder(const QString& prefix, const QString& newPath);
// After an SMS: the first contact (lowest id) with each number gets the day
// (an OLE day number) as its last SMS date. Runs in the caller's transaction.
// Returns the stamped contacts' ids, each once, ascending.
std::vector<qint64> stampLastDate(const QStringList& numbers, double day);

// The synchronisation's delete mark (scbj): set on every contact copied from
// the business suite (origin 1 to 4), and the contacts of those origins still
// marked deleted; an operator's own contact is never touched by either. Each
// returns the number of contacts and runs in the caller's transaction.
int markSynchronised();
int removeMarkedSynchronised();

// Every contact's keys in one pass, in id order.
std::vector<ContactKeys> allKeys();

// Writes for a long batch of contacts, each statement prepared once. Runs in
// the caller's transaction.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Returns the new id.
    qint64 insert(const Contact& contact);
    // Writes the named columns of the contact (KSMS_lxr names), the others
    // left as they are.
    void update(const Contact& contact, const QStringList& columns);

private:
    struct Statements;
    std::unique_ptr<Statements> m_statements;
};
} // namespace ContactTable

// Rows of KSMS_lxr held column by column, the compact form in which the
// contact list keeps a whole book: the characters of one text field of every
// row lie back to back, so a search on that field runs through one array and
// a row costs no allocation of its own. Fields the list never shows (origin,
// creator, ...) are left out; ContactTable::find gives the whole record.
struct ContactBlock {
    enum Text : int {
        Name,
        Company,
        Mobile, // Mobiletel
        Tel,
        Department, // BM
        Post,       // zw
        Remark,     // bz
        GroupPath,  // fltext
        Qq,
        Address,
        Other,
        Msn,
        Fax,
        Email,
        NameCode,    // cxm
        CompanyCode, // companycxm
        TextCount
    };
    enum Date : int { LastDate, Birthday, ChangeMark, DateCount }; // lastdate, birthday, sjbj

    struct TextColumn {
        std::vector<char16_t> units;
        std::vector<quint32> starts{0}; // row r is units[starts[r], starts[r + 1])
        QStringView at(int row) const
        {
            return QStringView(units.data() + starts[row], qsizetype(starts[row + 1] - starts[row]));
        }
        void append(QStringView text);
    };

    std::vector<qint64> ids; // auto
    std::array<TextColumn, TextCount> texts;
    std::array<std::vector<double>, DateCount> dates; // NaN for a null date

    int size() const { return int(ids.size()); }
    QStringView text(int row, Text field) const { return texts[field].at(row); }
    std::optional<double> date(int row, Date field) const;
    // Appends one record's listed fields.
    void append(const Contact& contact);
    // Gives back the room the vectors grew beyond their contents.
    void shrinkToFit();
    qint64 bytes() const;
};

namespace ContactTable {
enum class BlockReader {
    Fastest, // SQLite's own interface when the data file is SQLite, else Qt Sql
    QtSql,   // plain Qt Sql whatever the engine (tests compare the two)
};
// Up to `limit` rows whose id is above afterId, in id order. SQLite's own
// interface spares a QVariant and a QString per field, which would cost more
// than the whole filter pass; other engines go through plain Qt Sql.
ContactBlock readBlock(qint64 afterId, int limit, BlockReader reader = BlockReader::Fastest);
// The listed fields of one contact; an empty block when no row has the id.
ContactBlock readBlockOf(qint64 id);
} // namespace ContactTable
