// Quellrun2: the companion that keeps AutoPlay quiet while the engine runs.
// Linux has no AutoPlay to silence, so it only keeps the contract: it lives
// until it is told to stop (SIGTERM, SIGINT, SIGHUP) or the process whose id
// it was given ends. Usage: Quellrun2 <pid> [word]
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(argv[1], &end, 10);
    if (errno != 0 || end == argv[1] || *end != '\0' || pid <= 0 || pid > 0x3fffffff)
        return 2;

    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    if (sigprocmask(SIG_BLOCK, &stops, nullptr) != 0)
        return 1;
    const int signals = signalfd(-1, &stops, SFD_CLOEXEC);
    if (signals < 0)
        return 1;
    const int owner = int(syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (owner < 0)
        return errno == ESRCH ? 0 : 1; // the owner is gone already

    pollfd fds[2] = {{signals, POLLIN, 0}, {owner, POLLIN, 0}};
    for (;;) {
        const int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 ? 1 : 0;
    }
}
