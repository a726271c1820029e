#pragma once
#include "sms/gateway.h"

#include <QString>

// The gateway account the data file records, and the rules of the account
// window and its three dialogs (register, change the gateway password, change
// the local record), apart from the windows that ask for them.

// What the account window shows and every opener reads after it: the account
// number, its password, the last known balance and the price per message, as
// texts.
struct AccountValues {
    QString number;
    QString password;
    QString balanceText;
    QString priceText;
};

// The session sends with what the window shows: number and password as they
// stand; balance and price read as money, where a text that is no number
// leaves the session's value as it was.
void copyAccountIntoSession(const AccountValues& values);

// The window's creation. Reads the four rows, inserting a missing one empty. A
// record without the account number is started afresh: all four rows end up
// empty, whatever balance, price or password they held.
AccountValues loadAccountRecord();
// What the window would show, read without writing anything.
AccountValues peekAccountRecord();

// Each writes the rows of what it changed in one transaction.
// Registered on the gateway: the new number and password, no balance yet.
void recordRegisteredAccount(AccountValues& values, const QString& number, const QString& password);
// The gateway took a new password.
void recordGatewayPassword(AccountValues& values, const QString& password);
// The operator names the account to use (trimmed); the balance shows 0 until
// it is fetched. An empty number forgets the whole account.
void recordLocalAccount(AccountValues& values, const QString& number, const QString& password);
// Forgets the account here; the gateway keeps it.
void clearAccountRecord(AccountValues& values);

// Fetching the balance. Without an account number nothing is asked and the
// message tells why, even to a quiet caller (started false). Otherwise the
// message is what a caller that is not quiet shows.
struct FetchResult {
    bool started = false;
    bool succeeded = false;
    QString message;
};
FetchResult fetchBalance(AccountValues& values, Gateway& gateway);

// The live check under a mobile-number box: the number as typed, 11 digits
// starting with "1" and nothing more (no leading "0" allowed, unlike the
// registration's own check).
bool isTypedMobileNumber(const QString& text);
QString mobileCheckText(const QString& text);
inline const QString MobileCheckCaption = QStringLiteral("手机号输入检测：");

struct RegistrationEntry {
    QString mobile;
    QString password;
    QString passwordAgain;
    QString name;
    QString company;
    QString referrer; // as typed; the gateway gets it untrimmed
};
// The holder names himself as referrer (both trimmed texts equal).
bool isSelfReferral(const RegistrationEntry& entry);
// Every box trimmed except the referrer's.
RegistrationEntry trimmedRegistration(const RegistrationEntry& entry);
// The checks of the registration, in their order, on a trimmed entry: empty
// when all pass, else the message.
QString registrationProblem(const RegistrationEntry& entry);
struct GatewayStepResult {
    bool succeeded = false;
    QString message; // the failure message; empty on success unless said otherwise
};
GatewayStepResult registerAccount(const RegistrationEntry& entry, Gateway& gateway);

// The checks of the password change, in their order, on trimmed boxes.
QString gatewayPasswordChangeProblem(const QString& oldPassword, const QString& newPassword, const QString& again);
// Reads the holder's details with the old password, then changes the
// password keeping them as they were.
struct PasswordChangeResult {
    bool changeRan = false; // the details were read and the change was asked for
    bool succeeded = false;
    QString message; // shown in every case
};
PasswordChangeResult changeGatewayPassword(const QString& number, const QString& oldPassword,
                                           const QString& newPassword, Gateway& gateway);

// The local-record dialog's OK, on trimmed boxes: an empty number asks
// whether to forget the account; otherwise the password checks.
enum class LocalRecordVerdict { AskToForget, Problem, Accept };
LocalRecordVerdict checkLocalRecord(const QString& number, const QString& password, const QString& again,
                                    QString* problem);

namespace AccountMessage {
inline const QString NeedNumberToFetch = QStringLiteral("请先输入手机账号和密码,方能获取充值");
inline const QString FetchWaiting = QStringLiteral("正在发送数据");
inline const QString FetchFailed = QStringLiteral("获取服务器账户金额失败");
inline const QString AlreadyRegistered =
    QStringLiteral("你的短信账号已成功申请，一个青禾短信通用户，应只使用一个短信账号,系统不允许注册多个短信账号\r"
                   "若确实需要重新注册短信账号，请先删除原用短信账号");
inline const QString Registered = QStringLiteral("短信账号已成功记录,要完成程序短信发送，请尽快完成账号充值");
inline const QString SelfReferral = QStringLiteral("短信账户自己推荐自己，推荐信息无效?\r要继续注册吗?");
inline const QString RegisterWaiting = QStringLiteral("网络注册中.... ");
inline const QString RegisterFailed =
    QStringLiteral("必须使用真实手机号，一个手机号只能注册一个短信账号，注册该手机账户失败");
inline const QString Recharge =
    QStringLiteral("程序将打开充值网页，请按短信充值网页的要求，对短信账户充值\r短信账户有充值金额后方能发送短信");
inline const QString Recovery = QStringLiteral(
    "程序将打开密码找回网页，请按网页的要求，联系供应商\r供应商必须核对你填写的人员公司备注信息，否则不能返回你的"
    "密码\r"
    "找回的密码由程序，自动将密码发送到你的手机上\r由于密码由程序返回，所以任何人无法知道你使用的短信账户密码");
inline const QString NoAccountToChange =
    QStringLiteral("没有要更改密码的短信账户\r若你已注册了短信账户，请点击【更改短信账户】输入你原使用的短信账户\r"
                   "若你未注册短信账户，请点击【注册短信接口】先完成短信账户注册");
inline const QString PasswordWaiting = QStringLiteral("网络连接中，请等待... ");
inline const QString PasswordChanged = QStringLiteral("服务器密码更改成功");
inline const QString PasswordChangeFailed = QStringLiteral("服务器更改密码操作失败");
inline const QString ConfirmChangeRecord = QStringLiteral(
    "青禾短信软件短信接口以配置，你确信要更改短信账号吗?\r更改短信账号后，可能本机造成不能正常发送短信");
inline const QString FetchAfterChange = QStringLiteral("短信账号已更改是否获取账户充值情况?");
inline const QString ConfirmForgetAccount =
    QStringLiteral("你确信要删除网络短信账号吗?\r删除网络账号后，本机及连接本机的客户端将不能在发送短信");
inline const QString ConfirmDeleteRecord = QStringLiteral(
    "你确信要删除该短信账号本地数据库记忆吗?\r删除账号,连接该数据库的客户端短信软件将不能在发送短信");
inline const QString Deleted = QStringLiteral("短信账号已成功删除");
} // namespace AccountMessage
