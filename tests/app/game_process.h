#pragma once
// The game's binary as a child process that a test can signal and wait for:
// started as a shell would start it (every signal at its default action),
// its stdout and stderr going to a file, or to a pipe whose reader has gone.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testutil {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls until `done` holds; false when it still does not after a minute,
// far beyond what any machine needs.
inline bool WaitFor(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class GameProcess {
public:
    // `output` empty: stdout and stderr are a pipe whose reading end is
    // already closed, so every write the game makes fails. `env` entries
    // (NAME=value) are added to the test's environment.
    GameProcess(const std::vector<std::string>& args, const std::string& output,
                const std::vector<std::string>& env = {}) {
        std::vector<std::string> words{VESSIK_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        std::vector<std::string> vars(env);
        for (char** e = environ; *e; ++e) vars.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);

        int fd = -1;
        if (output.empty()) {
            int ends[2];
            if (::pipe(ends) != 0) return;
            ::close(ends[0]);
            fd = ends[1];
        } else {
            fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fd, 1);
        posix_spawn_file_actions_adddup2(&actions, fd, 2);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attr, &all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fd);
    }
    ~GameProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool IsStarted() const { return pid_ > 0; }
    pid_t GetPid() const { return pid_; }
    void Signal(int signal) const { ::kill(pid_, signal); }
    // Frozen, all its files as they are, until Continue; it keeps what it holds.
    void Stop() const {
        ::kill(pid_, SIGSTOP);
        int status = 0;
        while (::waitpid(pid_, &status, WUNTRACED) < 0 && errno == EINTR) {
        }
    }
    void Continue() const { ::kill(pid_, SIGCONT); }

    // The raw wait status (WIFEXITED and friends).
    int Wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
};

}  // namespace testutil
