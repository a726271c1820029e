#pragma once
#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

// An error ends the handler that raised it and is shown in the standard error
// box, right there: Qt's own frames are built without exception support, so
// nothing may be thrown through a signal, an event handler or a nested event
// loop. Every window connects its handlers through guarded(), and event
// handlers that run a window's handler wrap the call in runGuarded().

// Runs the handler; an AppError or any other std::exception it throws is shown
// in the error box and goes no further. Returns false when one was thrown.
bool runGuarded(const std::function<void()>& handler);

namespace GuardedDetail {
template <typename Callable, typename... Args> auto wrap(Callable callable, QtPrivate::List<Args...>)
{
    return [callable = std::move(callable)](Args... args) {
        runGuarded([&] { callable(std::forward<Args>(args)...); });
    };
}
} // namespace GuardedDetail

// A member handler of the receiver, as a slot that never throws.
template <typename Receiver, typename Handler>
requires std::is_member_function_pointer_v<Handler>
auto guarded(Receiver* receiver, Handler handler)
{
    using Signature = QtPrivate::FunctionPointer<Handler>;
    return GuardedDetail::wrap([receiver, handler](auto&&... args) { std::invoke(handler, receiver, args...); },
                               typename Signature::Arguments{});
}

// A lambda (with a fixed signature) as a slot that never throws.
template <typename Lambda> auto guarded(Lambda lambda)
{
    using Signature = QtPrivate::FunctionPointer<decltype(&Lambda::operator())>;
    return GuardedDetail::wrap(std::move(lambda), typename Signature::Arguments{});
}
