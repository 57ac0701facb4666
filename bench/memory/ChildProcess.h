// A child process for the window benchmarks, started with its output thrown away and extra
// environment added; killed (SIGTERM, then waited for) when dropped while it still runs.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

class ChildProcess {
public:
    ChildProcess(std::vector<std::string> argv, const std::vector<std::string>& extraEnvironment) {
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<std::string> envTexts(extraEnvironment);
        for (char** e = environ; *e; ++e) envTexts.emplace_back(*e);
        std::vector<char*> env;
        for (std::string& e : envTexts) env.push_back(e.data());
        env.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, args[0], &files, nullptr, args.data(), env.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~ChildProcess() {
        if (!running()) return;
        kill(pid_, SIGTERM);
        wait();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // True until the process has ended (an ended one is reaped here, its status kept).
    bool running() const {
        if (pid_ <= 0 || ended_) return false;
        ended_ = waitpid(pid_, &status_, WNOHANG) != 0;
        return !ended_;
    }
    // Waits for the end; true when the process ran and exited with status 0.
    bool wait() const {
        if (pid_ <= 0) return false;
        if (!ended_) {
            waitpid(pid_, &status_, 0);
            ended_ = true;
        }
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }

private:
    pid_t pid_ = -1;
    mutable bool ended_ = false;
    mutable int status_ = 0;
};
