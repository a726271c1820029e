#pragma once
#include <QString>

#include <vector>

// One row of ksmsbz: a stock SMS text filed under a free-text category.
struct Phrase {
    qint64 phraseId = 0; // auto
    QString fl;          // category
    QString content;     // the phrase, plain text
};

// ksmsbz, the common phrases.
namespace PhraseTable {
// Every phrase, categories in descending order, each category's phrases in
// the order they were added.
std::vector<Phrase> all();
// Returns the new phrase's id (auto).
qint64 insert(const Phrase& phrase);
void update(const Phrase& phrase);
void remove(qint64 phraseId);
} // namespace PhraseTable
