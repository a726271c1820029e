#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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
QString CodeOfGbk(QByteArrayView gbk, int kind);
