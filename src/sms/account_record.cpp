#include "sms/account_record.h"

#include "store/config_table.h"

namespace AccountRecord {
namespace {
const QString Number = QStringLiteral("count");
const QString Password = QStringLiteral("ekey");
const QString Balance = QStringLiteral("cash");
const QString Price = QStringLiteral("dxjf");
const QString TransferFee = QStringLiteral("scjfbz");
} // namespace

std::optional<QString> number()
{
    return ConfigTable::decipheredValue(Number);
}
std::optional<QString> password()
{
    return ConfigTable::decipheredValue(Password);
}
std::optional<QString> balanceText()
{
    return ConfigTable::decipheredValue(Balance);
}
std::optional<QString> priceText()
{
    return ConfigTable::value(Price);
}
std::optional<QString> transferFeeText()
{
    return ConfigTable::decipheredValue(TransferFee);
}

void setNumber(const QString& number)
{
    ConfigTable::setEncipheredValue(Number, number);
}
void setPassword(const QString& password)
{
    ConfigTable::setEncipheredValue(Password, password);
}
void setBalanceText(const QString& balance)
{
    ConfigTable::setEncipheredValue(Balance, balance);
}
void setPriceText(const QString& price)
{
    ConfigTable::setValue(Price, price);
}
void setTransferFeeText(const QString& fee)
{
    ConfigTable::setEncipheredValue(TransferFee, fee);
}

} // namespace AccountRecord
