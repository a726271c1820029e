#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Pinyin initials from the character code dictionary compiled into the program.
// Kinds: 1 full pinyin, 2 five-stroke code, 3 pinyin initial, 4 first five-stroke letter.
// The dictionary is read and indexed once, on first use, from any thread.

// The code of one double-byte GBK character (two bytes). A character the
// dictionary does not hold, or a kind outside 1-4, gives the empty text.
QString LookupCode(const QByteArray& gbkCharacter, int kind);
// The code string of a whole text: ASCII copied, each Chinese character replaced by its code.
QString CodeOf(const QString& text, int kind);
// The first six characters of CodeOf(text, 3); callers fold it where they need to.
QString PinyinCode(const QString& text);

// CodeOf on GBK bytes as they come: bytes below 128 are copied, any other byte
// is looked up with the byte after it; a lead byte with nothing after it adds nothing.
QString codeOfGbk(QByteArrayView gbk, int kind);

// The readings the dictionary lists for one character, the first its first
// line's; none for ASCII or a character without one.
QStringList readingsOf(const QString& character);

// The codes a person may type for a text: every combination of the initials
// of its characters' listed readings, the described code (PinyinCode) first,
// each at most six initials, at most MostAlternatives. A name's first
// character, or a known two-character surname, also reads as a surname
// (单 SHAN, 曾 ZENG, 尉迟 YUCHI ...).
inline constexpr int MostAlternatives = 16;
QStringList alternativeCodes(const QString& text, bool asName);
