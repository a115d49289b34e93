#include "platform/programstart.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

std::string StartDetached(const std::vector<std::string>& argv, const std::string& folder,
                          std::chrono::milliseconds watch) {
    if (argv.empty() || argv.front().empty())
        return "could not be started: no program named";
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc == ENOENT && argv.front().find('/') == std::string::npos)
        return "is not on PATH";
    if (rc != 0)
        return std::string("could not be started: ") + std::strerror(rc);
    // Reaped when it ends, so that it leaves no zombie behind.
    auto reapLater = [pid] {
        std::thread([pid] {
            int rest = 0;
            while (::waitpid(pid, &rest, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    };
    if (watch <= std::chrono::milliseconds::zero()) {
        reapLater();
        return {};
    }
    // A program that cannot do its work says so by ending with a failure
    // straight away; one still running by then has taken it.
    const auto until = std::chrono::steady_clock::now() + watch;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            break;
        if (ended < 0 && errno != EINTR)
            return {};
        if (std::chrono::steady_clock::now() >= until) {
            reapLater();
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0
                   ? std::string()
                   : "ended at once with exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "ended at once by signal " + std::to_string(WTERMSIG(status));
    return {};
}

std::string OpenWithDesktop(const std::string& file, const std::string& folder,
                            std::chrono::milliseconds watch) {
    const std::string failure = StartDetached({kDesktopOpener, file}, folder, watch);
    return failure.empty() ? failure : std::string(kDesktopOpener) + " " + failure;
}

} // namespace platform
