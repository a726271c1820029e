#pragma once
#include <QByteArray>
#include <QString>

// Pinyin initials from the character code dictionary compiled into the program.
// Kinds: 1 full pinyin, 2 five-stroke code, 3 pinyin initial, 4 first five-stroke letter.

// The code of one double-byte GBK character (two bytes).
QString LookupCode(const QByteArray& gbkCharacter, int kind);
// The code string of a whole text: ASCII copied, each Chinese character replaced by its code.
QString CodeOf(const QString& text, int kind);
// The first six characters of CodeOf(text, 3); callers fold it where they need to.
QString PinyinCode(const QString& text);
