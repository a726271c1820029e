#include "platform/isolated_call.h"

#include <QDeadlineTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {
bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size_t(size));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        data += wrote;
        size -= wrote;
    }
    return true;
}
} // namespace

std::optional<QByteArray> runIsolated(const std::function<QByteArray()>& work, int timeoutMs, qint64 mostBytes)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        // No destructors, no exit handlers: the program's objects belong to
        // the parent.
        ::close(fds[0]);
        const QByteArray answer = work();
        ::_exit(writeAll(fds[1], answer.constData(), answer.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray answer;
    bool sound = true;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        pollfd wait{fds[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) { // the time is up
            sound = false;
            break;
        }
        char buffer[65536];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (answer.size() + got > mostBytes) {
            sound = false;
            break;
        }
        answer.append(buffer, qsizetype(got));
    }
    ::close(fds[0]);
    if (!sound)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!sound || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return answer;
}
#else
std::optional<QByteArray> runIsolated(const std::function<QByteArray()>& work, int, qint64 mostBytes)
{
    QByteArray answer = work();
    if (answer.size() > mostBytes)
        return std::nullopt;
    return answer;
}
#endif
