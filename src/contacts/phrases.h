#pragma once
#include "store/phrase_table.h"

#include <QString>

#include <vector>

// Common phrases: stock SMS texts under free-text categories.

// The longest phrase the data file keeps (ksmsbz.content).
int longestPhrase();

// Whether the list shows a phrase of this category under the filter text: an
// empty filter shows all, any other must occur in the category exactly as
// typed (the filter box types capitals, so "ab" never matches "AB").
bool phraseShown(const QString& category, const QString& filterText);

// The phrases of the list under the filter, in the list's order.
std::vector<Phrase> filterPhrases(const std::vector<Phrase>& phrases, const QString& filterText);

// The message that refuses a phrase typed into the phrase dialog, or empty
// text when it will do.
QString phraseRefusal(const QString& content);

// The message after a chosen phrase is put in: the message, one space and the
// phrase, the whole trimmed, so that an empty message or an empty phrase
// leaves no blank at either end.
QString phraseInsertedText(const QString& message, const QString& phrase);
