#include "DesktopLinks.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

bool openWithDesktopOpener(const std::string& url) {
    pid_t pid = 0;
    char opener[] = "xdg-open";
    std::string address = url;
    char* argv[] = {opener, address.data(), nullptr};
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return false;
    // Reaped off the main thread so the frame loop never waits on the opener.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}
