/*
 * Fills the fields of a message text for one recipient. personalText works out the four values
 * once, from the contact or from the no-contact text, then copies the text in a single pass and
 * puts a value wherever a field starts. It relies on surnameOf to cut the surname from the name.
 * Nothing is kept between calls except the constant surname set.
 */
#include "sms/personal_text.h"

#include "store/text_utils.h"

#include <QSet>

namespace {
// Two-character surnames common enough that cutting them after the first
// character would greet the wrong family.
const QSet<QString>& compoundSurnames()
{
    // Built on the first call and shared afterwards; C++ makes this initialization safe across
    // threads.
    static const QSet<QString> surnames = {
        QStringLiteral("欧阳"), QStringLiteral("司马"), QStringLiteral("诸葛"), QStringLiteral("上官"),
        QStringLiteral("东方"), QStringLiteral("皇甫"), QStringLiteral("尉迟"), QStringLiteral("公孙"),
        QStringLiteral("慕容"), QStringLiteral("令狐"), QStringLiteral("司徒"), QStringLiteral("夏侯"),
        QStringLiteral("轩辕"), QStringLiteral("长孙"), QStringLiteral("宇文"), QStringLiteral("澹台"),
        QStringLiteral("端木"), QStringLiteral("独孤"), QStringLiteral("南宫"), QStringLiteral("西门"),
        QStringLiteral("百里"), QStringLiteral("呼延"), QStringLiteral("钟离"), QStringLiteral("万俟"),
        QStringLiteral("闻人"), QStringLiteral("赫连"), QStringLiteral("申屠"), QStringLiteral("太史"),
        QStringLiteral("濮阳"), QStringLiteral("淳于"), QStringLiteral("单于"), QStringLiteral("公冶"),
        QStringLiteral("司空"), QStringLiteral("仲孙"), QStringLiteral("东郭"), QStringLiteral("第五"),
    };
    return surnames;
}
} // namespace

bool hasPersonalFields(const QString& text)
{
    // Looks through All, while personalText has a branch for each field. A field added to All
    // alone would be found here but left as written there.
    for (const QString& field : PersonalField::All)
        if (text.contains(field))
            return true;
    return false;
}

QString surnameOf(const QString& name)
{
    const QString trimmed = trimBlanks(name);
    if (trimmed.isEmpty())
        return {};
    // Counted in characters, so a surname outside the basic plane stays whole.
    const QList<uint> chars = trimmed.toUcs4();
    // More than two characters, so that a given name remains: 欧阳修 gives 欧阳, while the
    // two-character name 欧阳 is taken as surname 欧.
    if (chars.size() > 2) {
        const QString firstTwo = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), 2);
        if (compoundSurnames().contains(firstTwo))
            return firstTwo;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), 1);
}

QString personalText(const QString& text, const PersonalValues& values, const QString& noContactText)
{
    // Each field starts with this brace, so a text without one is returned as it is.
    if (!text.contains(u'{'))
        return text;
    // company and post stay empty for a recipient without a contact, so their fields vanish from
    // the text.
    QString name;
    QString surname;
    QString company;
    QString post;
    if (values.hasContact) {
        name = trimBlanks(values.name);
        surname = surnameOf(values.name);
        company = trimBlanks(values.company);
        post = trimBlanks(values.post);
    } else {
        name = noContactText;
        surname = noContactText;
    }
    // One pass, so a name that itself holds "{公司}" is not filled in again.
    QString out;
    out.reserve(text.size() + 16);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == u'{') {
            // With surname 王, "{姓}您好" matches at 0, appends 王 and moves on by 3 to 您. {姓名} and {姓}
            // differ in their third character, so the order of these tests does not matter.
            const QStringView rest = QStringView(text).mid(i);
            const QString* value = nullptr;
            qsizetype length = 0;
            if (rest.startsWith(PersonalField::Name))
                value = &name, length = PersonalField::Name.size();
            else if (rest.startsWith(PersonalField::Surname))
                value = &surname, length = PersonalField::Surname.size();
            else if (rest.startsWith(PersonalField::Company))
                value = &company, length = PersonalField::Company.size();
            else if (rest.startsWith(PersonalField::Post))
                value = &post, length = PersonalField::Post.size();
            if (value) {
                out += *value;
                i += length;
                continue;
            }
        }
        // Also reached by a brace that starts no known field, so "{abc}" is copied character by
        // character.
        out += text.at(i);
        ++i;
    }
    return out;
}
