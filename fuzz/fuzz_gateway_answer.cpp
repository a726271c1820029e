// Feeds arbitrary bytes to the client's answer readers and the downloaded
// address-book reader, as they would arrive from the gateway.
#include "platform/gbk.h"
#include "sms/gateway_protocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString answer = Gbk::decode(bytes);
    using Reader = void (*)(const QString&, GatewayFields&);
    const Reader readers[] = {GatewayAnswer::readRegister,      GatewayAnswer::readSendMessages,
                              GatewayAnswer::readAccountInfo,   GatewayAnswer::readChangeAccountInfo,
                              GatewayAnswer::readUploadBook,    GatewayAnswer::readDownloadBook,
                              GatewayAnswer::readProgramVersion};
    for (Reader read : readers) {
        GatewayFields fields;
        read(answer, fields);
    }
    readAddressBooks(answer);

    // A record's fields are found in one pass; they must be what the plain
    // tag search finds.
    if (!answer.contains(QStringLiteral("通讯录"))) {
        const std::vector<SelectionRow> one =
            readAddressBooks(QStringLiteral("<通讯录>") + answer + QStringLiteral("</通讯录>"));
        auto plain = [&answer](const char* tag) {
            return Gbk::decode(Base64Decode(answerField(answer, QString::fromUtf8(tag)).toLatin1()));
        };
        const SelectionRow& c = one.at(0);
        if (c.lxr != plain("姓名") || c.tel != plain("手机") || c.zj != plain("座机") || c.fz != plain("分组") ||
            c.sjb != plain("创建人") || c.other != plain("其它") || c.email != plain("EMAIL"))
            __builtin_trap();
    }
    Base64Decode(bytes);
    // What the encoder makes, the decoder must give back.
    if (Base64Decode(Base64Encode(bytes)) != bytes)
        __builtin_trap();
    return 0;
}
