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
    ReadAddressBooks(answer);
    Base64Decode(bytes);
    // What the encoder makes, the decoder must give back.
    if (Base64Decode(Base64Encode(bytes)) != bytes)
        __builtin_trap();
    return 0;
}
