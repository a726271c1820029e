#pragma once
#include "exchange/vcard_reader.h"
#include "store/selection_table.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Turning what a file holds into staged rows (sms_chose) by the import's
// rules, before anything touches the contact book.

// The most rows of a sheet that are read, and the most cards of a file.
constexpr int MostImportedRows = 10000;

// Where the columns of a sheet are: the header row found in rows 1 to 9 (0
// when the sheet is read in the fixed layout A to H) and, for each staged
// column, the 0-based column of its header or -1.
struct SheetLayout {
    int headerRow = 0; // 1-based
    bool fixed = true;
    std::vector<std::pair<QString SelectionRow::*, int>> columns;
    int columnOf(QString SelectionRow::*field) const;
};

// A header cell as it is compared: every blank removed (the ideographic one
// too), ASCII letters in capitals.
QString headerKey(const QString& cell);

SheetLayout findSheetLayout(const std::vector<QStringList>& rows);

// The ASCII digits 0 to 9 of a phone number, every other character dropped.
QString phoneDigits(const QString& text);

// The rows below the header row (all rows in the fixed layout), each value
// trimmed, mobile and landline reduced to their digits; a row whose name,
// mobile, company and landline are all blank counts as blank and the
// eleventh blank row, counted over the whole sheet, ends the rows; a row with
// no digit in either phone is left out.
std::vector<SelectionRow> stageSheetRows(const std::vector<QStringList>& rows);

// The address book a mail client writes as CSV (Outlook, Thunderbird, Google,
// with English or Chinese headers in row 1): staged like a card, the name from
// the display name, else family and given name, the mobile's digits. Nothing
// when row 1 names no mobile column: the file is no such address book.
std::optional<std::vector<SelectionRow>> stageMailClientRows(const std::vector<QStringList>& rows);

// One row a card: the name is the card's formatted name, else family and
// given name (without a blank between Chinese names); the mobile is the first
// TEL typed CELL, else the first TEL, digits only. A card without a digit in
// it is left out.
std::vector<SelectionRow> stageVCards(const std::vector<VCard>& cards);
