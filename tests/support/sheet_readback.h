#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Reading written sheets back through other programs than ours, so that a
// test checks the writer against readers it did not write.

// Every cell of the first sheet of an .xls as FreeXL reads it: a QString for
// text, a double for a number, an invalid QVariant for an empty cell. Nothing
// when FreeXL refuses the file.
struct XlsReadBack {
    QString sheetName;
    QList<QVariantList> rows;
};
std::optional<XlsReadBack> readXlsWithFreeXl(const QString& path);

// The first sheet of a spreadsheet file converted to CSV by LibreOffice
// headless, split into rows of fields. Nothing when LibreOffice is not
// installed (the caller skips); an empty list when the conversion failed.
std::optional<QList<QStringList>> convertWithLibreOffice(const QString& path);
// Whether LibreOffice headless can be run here.
bool haveLibreOffice();
// Splits RFC 4180 text (fields quoted with ", lines ended by CR LF or LF).
QList<QStringList> splitCsv(const QString& text);
