#pragma once
#include <memory>
#include <optional>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QSqlQuery;

// One row of KSMS_lxr, the contact record. Dates are OLE day numbers.
struct Contact {
    qint64 id = 0; // auto
    QString name;
    QString company;
    QString mobile; // Mobiletel
    QString address;
    QString remark;            // bz
    QString groupPath;         // fltext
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

// What a long batch (the download's import) finds contacts by.
struct ContactKeys {
    qint64 id = 0;
    QString mobile; // Mobiletel
    QString name;
    QString tel;
    std::optional<double> changeMark; // sjbj
};

namespace ContactTable {
// Column list in the order readContact expects, for queries of other modules.
QString selectColumns();
Contact readContact(const QSqlQuery& query, int firstColumn = 0);

std::optional<Contact> find(qint64 id);
std::vector<Contact> all(); // in id order
qint64 count();
// Returns the new id.
qint64 insert(const Contact& contact);
void update(const Contact& contact);
void remove(qint64 id);
void removeMany(const std::vector<qint64>& ids); // one transaction
std::optional<qint64> findByMobileAndCreator(const QString& mobile, const QString& creator);
std::optional<qint64> findByMobile(const QString& mobile);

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
void stampLastDate(const QStringList& numbers, double day);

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
