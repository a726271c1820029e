#pragma once
#include <optional>
#include <QString>

// The gateway account as the data file records it: rows of Ksmsconfig. The
// number, password, balance and transfer fee are kept enciphered with the
// content cipher, the price per message in plain text. A reader that finds no
// row gets nothing; a writer inserts the row the first time.
namespace AccountRecord {

std::optional<QString> number();          // "count"
std::optional<QString> password();        // "ekey"
std::optional<QString> balanceText();     // "cash"
std::optional<QString> priceText();       // "dxjf"
std::optional<QString> transferFeeText(); // "scjfbz": fee of the last address-book transfer

void setNumber(const QString& number);
void setPassword(const QString& password);
void setBalanceText(const QString& balance);
void setPriceText(const QString& price);
void setTransferFeeText(const QString& fee);

} // namespace AccountRecord
