#include "session/session_state.h"

namespace {
SessionState& instance()
{
    static SessionState state;
    return state;
}
} // namespace

SessionState& currentSession()
{
    return instance();
}

void resetSession()
{
    instance() = SessionState{};
}

QString editionFor(const QString& argument)
{
    if (argument == QStringLiteral("ss"))
        return QStringLiteral("连主");
    if (argument == QStringLiteral("lsfd"))
        return QStringLiteral("连分");
    if (argument == QStringLiteral("cwzd"))
        return QStringLiteral("财务");
    if (argument == QStringLiteral("pos"))
        return QStringLiteral("POS");
    return QStringLiteral("未定义");
}
