#pragma once
#include <QStringView>

// The order in which the contact lists sort text: Chinese characters by their
// pinyin, as the Chinese collation of the system's ICU orders them (李 before
// 张), after the texts in Latin letters as the lists have always had them;
// letters without regard to case; and runs of digits by their value (QQ 9999
// before 10000). Texts that this order holds equal (case, leading zeros) fall
// back to their UTF-16 code units, so only equal texts compare equal. Phone
// numbers are no quantities: they compare as dialled, character by character
// (013800000004 before 13800000001).
//
// Every character gets its weight once per process, from the collator; a
// comparison then costs little more than a plain one, which a list sorting a
// million rows needs.
namespace ListCollation {
enum class Digits { ByValue, AsWritten };

// Below zero, zero or above zero as a sorts before, with or after b.
int compare(QStringView a, QStringView b, Digits digits = Digits::ByValue);
inline bool less(QStringView a, QStringView b, Digits digits = Digits::ByValue)
{
    return compare(a, b, digits) < 0;
}
// The first weights of the text packed into 64 bits: a smaller prefix means a
// text that sorts before; equal prefixes tell nothing.
quint64 prefix(QStringView text, Digits digits = Digits::ByValue);
} // namespace ListCollation
