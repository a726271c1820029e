// Feeds arbitrary request bodies to the local gateway: its request reader and
// every operation behind it, on an in-memory database with one account.
// The local gateway is a program of its own, not part of the core library:
// its two sources are compiled into this target directly.
#include "../tools/gateway-sim/sim_gateway.cpp"
#include "../tools/gateway-sim/sim_request.cpp"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {
SimGateway* gateway = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    SimGateway::Terms terms;
    terms.grant = 1000000;
    gateway = new SimGateway(QStringLiteral(":memory:"), QString(), terms);
    // One account the fuzzer can reach: number 13800138000, password "abc".
    gateway->answer(simEncodeGbk(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r<SMS>\r<OPERATION>注册</OPERATION>\r<BODY>\r"
        "<NUMBER>MTM4MDAxMzgwMDA=</NUMBER>\r<NAME></NAME>\r<PASSWORD>YWJj</PASSWORD>\r<UNIT></UNIT>\r"
        "<REMARK></REMARK>\r</BODY>\r</SMS>")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray request(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray answer = gateway->answer(request);
    if (!answer.contains("<RESULT>") || !answer.contains("</SMS>"))
        __builtin_trap();
    return 0;
}
