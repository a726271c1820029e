#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

// A settings file of the classic profile ("INI") kind, read and written one key
// at a time. A write changes only the line of its key (or adds the key, its
// section or the file); every other line stays byte for byte as it was.
// Text is GBK; section and key names compare without regard to letter case.
// Nothing is cached: every call reads the file afresh.
class ProfileFile {
public:
    explicit ProfileFile(QString path);
    const QString& path() const { return m_path; }

    // A missing file, section or key reads as the default.
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Written "1"/"0"; read as an integer where anything but 0 is true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    // A value that does not parse reads as the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Short date format of the system; a value that does not parse reads as the default.
    QDate readDate(const QString& section, const QString& key, QDate defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;

    // Writes go to a temporary file renamed over the old one, so a crash never
    // leaves a half-written file. A refused write throws
    // AppError("Unable to write to <path>").
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeDate(const QString& section, const QString& key, QDate value);

    // Profile-file logic on bytes, for tests and fuzzing.
    static bool findValue(const QByteArray& content, const QString& section, const QString& key,
                          QString* value);
    static QByteArray withValue(const QByteArray& content, const QString& section, const QString& key,
                                const QString& value);

private:
    QString m_path;
};
