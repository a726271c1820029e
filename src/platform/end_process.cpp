#include "platform/end_process.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::function<void()>& handler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void EndProcessNow()
{
    if (handler())
        handler()();
    std::fflush(nullptr);
    std::_Exit(0);
}

void setEndProcessHandler(std::function<void()> h)
{
    handler() = std::move(h);
}
