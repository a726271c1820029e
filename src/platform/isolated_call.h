#pragma once
#include <QByteArray>

#include <functional>
#include <optional>

// Runs work in a child process of its own and gives back the bytes it
// answered: a library that crashes or hangs on a hostile file (FreeXL on a
// damaged .xls) then takes only the child with it. Nothing when the child
// crashed, failed, answered more than mostBytes or took longer than
// timeoutMs (it is then ended). The child shares nothing with the program
// once it runs: work must not touch windows, the data file or other threads'
// objects. Where processes cannot be forked, work runs in the program itself.
std::optional<QByteArray> runIsolated(const std::function<QByteArray()>& work, int timeoutMs, qint64 mostBytes);
