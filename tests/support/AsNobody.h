// Runs a piece of a test in a forked child as the unprivileged user "nobody" (when the tests run
// as root, as on CI), so that permission faults are real: root reads and writes past any mode.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace bptest {

// The ids of "nobody" on Debian.
constexpr uid_t kNobodyUid = 65534;
constexpr gid_t kNobodyGid = 65534;

// Hands a path to the user the child runs as (a no-op when the tests do not run as root).
inline bool giveToChildUser(const std::string& path) {
    if (::geteuid() != 0) return true;
    return ::chown(path.c_str(), kNobodyUid, kNobodyGid) == 0;
}

// Runs `work` in a child process, as nobody when this process is root, and answers the text it
// returned; a child that could not change user or died answers a text saying so. The child
// leaves with _exit, so no test framework or static state of the parent runs in it.
inline std::string runAsNobody(const std::function<std::string()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return "(no pipe)";
    const pid_t child = ::fork();
    if (child < 0) return "(no fork)";
    if (child == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGid) != 0 || ::setuid(kNobodyUid) != 0)) {
            ::_exit(2);
        }
        const std::string report = work();
        std::size_t done = 0;
        while (done < report.size()) {
            const ssize_t n = ::write(fds[1], report.data() + done, report.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ::_exit(3);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "(the child failed with status " + std::to_string(status) + ") " + report;
    }
    return report;
}

}  // namespace bptest
