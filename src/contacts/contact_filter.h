#pragma once
#include <QDate>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class PinyinMatch;

// One contact as the filter sees it: views into whatever storage the list
// keeps, so testing a row allocates nothing.
struct ContactRow {
    QStringView name;
    QStringView company;
    QStringView mobile;      // Mobiletel
    QStringView nameCode;    // cxm
    QStringView companyCode; // companycxm
    QStringView remark;      // bz
    QStringView groupPath;   // fltext
    QStringView department;  // BM
    QStringView post;        // zw
    QStringView email;
    QStringView qq;
    std::optional<double> birthday; // OLE date
    std::optional<double> lastDate; // OLE date of the last SMS
};

// An unrecorded birthday or "never sent" date is stored as a date this many
// days (about 80 years) or more before today.
inline constexpr int PlaceholderDateAge = 29200;

// Days from today to the birthday placed in today's year (29 February kept on
// the 28th in a common year; negative when it has passed), or with
// overNewYear to its next coming; none for an unrecorded birthday (null or a
// placeholder date).
std::optional<qint64> daysToBirthday(const std::optional<double>& birthday, QDate today, bool overNewYear);

// The birthday rule of the contact lists on its own: the birthday, placed in
// today's year, falls 0 to days days after today (0: today only). An
// unrecorded birthday (null or a placeholder date) never does. Sets daysAway,
// when given, to how many days after today it falls.
bool birthdayFallsWithin(const std::optional<double>& birthday, QDate today, int days, int* daysAway = nullptr);

// True when the text, trimmed, is not empty and holds only ASCII letters.
bool IsAllLetters(const QString& text);

// The filter state of one contact list. Box setters only change the state;
// the list is tested again when its window applies the filter.
class ContactFilter {
public:
    // The texts a box shows before the operator types into it.
    static inline const QString NameBoxInitialText = QStringLiteral("可拼音码");
    static inline const QString CompanyBoxInitialText = QStringLiteral("输入公司名查询");
    // The group path that stands for "contacts without group".
    static inline const QString UngroupedPath = QStringLiteral("-1");

    // Today and the current year are taken once, when the window is created.
    explicit ContactFilter(QDate today = {});

    void setNameBox(const QString& text);
    void setCompanyBox(const QString& text);
    void setMobileBox(const QString& text);
    void setDepartmentBox(const QString& text);
    void setPostBox(const QString& text);
    void setRemarkBox(const QString& text);
    // Items of "无", "1天" .. "7天", "10天", "30天".
    void setBirthdayChoice(int item);
    // Items of "无", "5天" .. "35天", "100天", "300天".
    void setSilentChoice(int item);
    // The item of each choice that stands for the days, or -1 when the choice
    // offers none; and the days the choices offer, for a message.
    static int birthdayItemOfDays(int days);
    static int silentItemOfDays(int days);
    static QString birthdayDaysOffered();
    static QString silentDaysOffered();
    // A path from groupFilterPath: empty for all, "-1" for ungrouped, else a prefix.
    void setGroupPath(const QString& path) { m_groupPath = path; }
    // The e-mail picker lists only contacts with an e-mail address or a QQ number.
    void setRequireEmailOrQq(bool on) { m_requireEmailOrQq = on; }

    // Empties every condition but keeps today and the e-mail picker's rule.
    void clear();

    const QString& nameWords() const { return m_nameWords; }
    const QString& nameCode() const { return m_nameCode; }
    const QString& companyWord1() const { return m_companyWord1; }
    const QString& companyWord2() const { return m_companyWord2; }
    const QString& companyCode() const { return m_companyCode; }
    const QString& mobileWords() const { return m_mobileWords; }
    const QString& departmentWords() const { return m_departmentWords; }
    const QString& postWords() const { return m_postWords; }
    const QString& remarkWords() const { return m_remarkWords; }
    const QString& groupPath() const { return m_groupPath; }
    int birthdayDays() const { return m_birthdayDays; }
    int silentDays() const { return m_silentDays; }
    QDate today() const { return m_today; }
    int currentYear() const { return m_today.year(); }

    // The name code also finds the names its letters type as pinyin, the
    // company code the companies; null when the box holds no code.
    const PinyinMatch* namePinyin() const { return m_namePinyin.get(); }
    const PinyinMatch* companyPinyin() const { return m_companyPinyin.get(); }
    // The name-code rule: the stored code begins with the code, or the letters
    // type the name (every reading of its characters, its surname's too).
    bool nameCodeFinds(QStringView storedCode, QStringView name) const;
    // The company-code rule: the stored code contains the code, or the letters
    // type a run of the company's characters.
    bool companyCodeFinds(QStringView storedCode, QStringView company) const;

    bool accepts(const ContactRow& row) const;

private:
    // Runs the same rule column by column over a whole book.
    friend class ContactFilterScan;

    bool birthdayPasses(const std::optional<double>& birthday) const;
    bool silencePasses(const std::optional<double>& lastDate) const;

    QString m_nameWords;
    QString m_nameCode;
    QString m_companyWord1;
    QString m_companyWord2;
    QString m_companyCode;
    // Shared by the copies of a filter: built once per code typed.
    std::shared_ptr<const PinyinMatch> m_namePinyin;
    std::shared_ptr<const PinyinMatch> m_companyPinyin;
    QString m_mobileWords;
    QString m_departmentWords;
    QString m_postWords;
    QString m_remarkWords;
    QString m_groupPath;
    int m_birthdayDays = 0;
    int m_silentDays = 0;
    bool m_requireEmailOrQq = false;
    QDate m_today;
    double m_todayOle = 0;
};

inline bool AcceptContact(const ContactFilter& filter, const ContactRow& row)
{
    return filter.accepts(row);
}

// The path of a tree entry from its labels, top entry first: each label
// trimmed and followed by a backslash, ASCII letters upper-cased.
QString groupPathOfLabels(const QStringList& labelsFromTop);
// What choosing a tree entry with that path sets as the group condition: the
// "all contacts" entry and no entry clear it, the ungrouped entry gives "-1".
QString groupFilterPath(const QString& entryPath, const QString& allEntryText, const QString& ungroupedEntryText);
