/*
 * Rebuilds the last state and the runs after it by replaying the file, then keeps the file open to
 * append to. Each write updates the copy in memory first and then goes to disk. When opening
 * fails, the descriptor stays -1 and appends return false.
 */
#include "Journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace autoplay {

Journal::Journal(const std::string& path) {
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        text = content.str();
    }
    // Only whole lines count: a kill may have cut the last one.
    const std::size_t whole = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
    std::istringstream lines(text.substr(0, whole));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("done ")) {
            // A state that does not parse leaves the previous one, and the runs gathered since, in
            // force.
            if (auto state = parseProgress(line.substr(5))) {
                lastState_ = std::move(state);
                runsSince_.clear();
            }
        } else if (line.starts_with("run ")) {
            if (auto run = parseIntent(line.substr(4))) runsSince_.push_back(std::move(*run));
        }
    }
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    // Cuts off the unfinished tail so that the next line does not run on from it: "run a" and a
    // newline followed by "ru" keeps 6 bytes.
    if (fd_ >= 0 && (::ftruncate(fd_, static_cast<off_t>(whole)) != 0 || ::lseek(fd_, 0, SEEK_END) < 0)) {
        ::close(fd_);
        fd_ = -1;
    }
}

Journal::~Journal() {
    if (fd_ >= 0) ::close(fd_);
}

bool Journal::append(const std::string& line) {
    if (fd_ < 0) return false;
    const std::string text = line + "\n";
    const char* cursor = text.data();
    std::size_t left = text.size();
    // A write may take only part of the text, so the loop goes on from where it stopped.
    while (left > 0) {
        const ssize_t written = ::write(fd_, cursor, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        cursor += written;
        left -= static_cast<std::size_t>(written);
    }
    return ::fsync(fd_) == 0;
}

bool Journal::writeState(const Progress& state) {
    lastState_ = state;
    // These runs came before the new state, so they no longer count as played since.
    runsSince_.clear();
    return append("done " + format(state));
}

bool Journal::writeRun(const Intent& run) {
    runsSince_.push_back(run);
    return append("run " + format(run));
}

}  // namespace autoplay
