#pragma once
#include "sms/gateway_fields.h"
#include "store/contact_table.h"
#include "store/selection_table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

// The gateway's wire format: GBK text, CR line ends, every value Base64 of its
// GBK bytes. Requests are built byte for byte as the gateway expects them.

// Standard Base64 with a CR LF after every 76 output characters, also when
// those 76 characters end the output.
QByteArray Base64Encode(QByteArrayView bytes);
// Drops up to two trailing "=", decodes groups of four; a last group of two or
// three characters gives one or two bytes. Characters outside the alphabet
// (such as the line breaks the encoder inserts) are skipped.
QByteArray Base64Decode(QByteArrayView text);

// Operation texts as the gateway knows them.
namespace GatewayOperation {
inline const QString Register = QStringLiteral("注册");
inline const QString SendMessages = QStringLiteral("发短信");
inline const QString ReplaceBook = QStringLiteral("替换通讯录");
inline const QString AddToBook = QStringLiteral("递增通讯录");
inline const QString AccountInfo = QStringLiteral("获取账户信息");
inline const QString ChangeAccountInfo = QStringLiteral("更改账户信息");
inline const QString DownloadBook = QStringLiteral("获取通讯录");
inline const QString ProgramVersion = QStringLiteral("获取程序版本号");
} // namespace GatewayOperation

// One recipient of a send request, its lines each ending in CR. A ReceiverList
// is a run of these.
QString receiverElement(const QString& number, const QString& name);

namespace GatewayRequest {
QByteArray registerAccount(const GatewayFields& f);
QByteArray sendMessages(const GatewayFields& f);
QByteArray changeAccountInfo(const GatewayFields& f);
QByteArray accountInfo(const GatewayFields& f);
QByteArray downloadBook(const GatewayFields& f);
QByteArray programVersion();
// Rows without a name or a mobile number are left out; no rows at all make an
// empty request.
QByteArray uploadBook(const GatewayFields& f, const std::vector<Contact>& contacts);
} // namespace GatewayRequest

// The text between the first opening tag and the first closing tag of a field,
// anywhere in the answer; empty when either is missing or they are out of order.
QString answerField(const QString& answer, const QString& tag);

// Each reader is given a complete answer (one that holds "</SMS>") and sets
// the outputs of its operation.
namespace GatewayAnswer {
void readRegister(const QString& answer, GatewayFields& f);
void readSendMessages(const QString& answer, GatewayFields& f);
void readAccountInfo(const QString& answer, GatewayFields& f);
void readChangeAccountInfo(const QString& answer, GatewayFields& f);
void readUploadBook(const QString& answer, GatewayFields& f);
// Reads the outputs only; the caller stores the records (StoreDownloadedBook).
void readDownloadBook(const QString& answer, GatewayFields& f);
void readProgramVersion(const QString& answer, GatewayFields& f);
} // namespace GatewayAnswer

// The records of an ADDRESSBOOKS text, in order, decoded into the selection
// list's columns (lxr, company, tel, zj, bm, zw, bz, fz, birthday, sjb, email,
// QQ, MSN, fax, address, other); the others stay empty.
std::vector<SelectionRow> readAddressBooks(const QString& addressBooks);
