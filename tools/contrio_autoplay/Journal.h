#pragma once
// The journal of a persistent profile: every state the autoplay found stored
// ("done") and every run it was about to play ("run"), one line each,
// appended and synced before the game can write, so that after a kill the
// stored progress can be held against what existed.
#include <optional>
#include <string>
#include <vector>

#include "Progress.h"

namespace autoplay {

class Journal {
public:
    // Opens (creating) the journal at `path`; a line cut short by a kill is dropped.
    explicit Journal(const std::string& path);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // The last state written, and every run journaled after it.
    const std::optional<Progress>& lastState() const { return lastState_; }
    const std::vector<Intent>& runsSince() const { return runsSince_; }
    // Appends a line and syncs it; false when it could not.
    bool writeState(const Progress& state);
    bool writeRun(const Intent& run);

private:
    bool append(const std::string& line);

    int fd_ = -1;
    std::optional<Progress> lastState_;
    std::vector<Intent> runsSince_;
};

}  // namespace autoplay
