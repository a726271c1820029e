#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Contacts as a phone or a mail client exports them: vCard 2.1, 3.0 and 4.0,
// several cards a file, folded lines, quoted-printable values and their
// CHARSET (UTF-8, GBK, GB2312), escaped characters, TEL with its types.

struct VCardTel {
    QString number;    // as written, "tel:" left out
    QStringList types; // upper-cased: CELL, HOME, WORK, VOICE, PREF, ...
};

struct VCard {
    QString formattedName; // FN
    QString familyName;    // N, first part
    QString givenName;     // N, second part
    std::vector<VCardTel> tels;
};

struct VCardRead {
    std::vector<VCard> cards;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Reads at most mostCards cards. A card whose END is missing is kept as far as
// it goes; a file with no BEGIN:VCARD at all is refused.
VCardRead readVCards(const QByteArray& bytes, int mostCards = 10000);
VCardRead readVCardFile(const QString& path, int mostCards = 10000);

// True when the bytes look like a vCard file (its first line, blanks aside,
// is BEGIN:VCARD), in any of the encodings readVCards takes.
bool looksLikeVCard(const QByteArray& head);
