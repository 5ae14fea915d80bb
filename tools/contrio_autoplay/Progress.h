#pragma once
// The player's progress as it stands in storage (the grade files of the
// writable folder and the store's keys), read without the game's managers, so
// that what the game wrote is checked by an independent reader; a one-line
// form of it for the journal; and the rule that says which stored states a
// kill or a full disk may leave behind.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Manager/Contrio.h"
#include "Util/Const.h"

namespace autoplay {

// One answer ever chosen: stage, comment and option ids.
using Answer = std::tuple<int, int, int>;

struct Progress {
    // Per stage, the grades whose present (and ending) has been collected.
    std::array<std::set<ContrioGrade>, Const::kContrioCount> presents;
    // Per stage, the best grade stored (None when none).
    std::array<ContrioGrade, Const::kContrioCount> best{};
    std::set<Answer> answers;
    bool tutorialDone = false;
    bool allClear = false;

    bool operator==(const Progress&) const = default;
    int presentCount() const;
    bool isComplete() const { return presentCount() == 3 * Const::kContrioCount; }
};

// What a run is about to write: a result of `grade` (None for a game over)
// in `stage`, after choosing `answers`.
struct Intent {
    int stage = -1;
    ContrioGrade grade = ContrioGrade::None;
    std::set<Answer> answers;
};

// What reading storage found besides the progress itself.
struct StoredProgress {
    Progress progress;
    std::vector<std::string> damage;  // unreadable grade files, files set aside as damaged
};

// Reads the grade files from `writableFolder` (with its trailing '/') and the
// keys from the open store; `stages` gives the comments and options whose
// answer keys are looked up.
StoredProgress readStoredProgress(const std::string& writableFolder, const std::vector<Contrio>& stages);

// `better` of two grades (None counts as worst).
ContrioGrade betterGrade(ContrioGrade a, ContrioGrade b);
// What a run writes on top of `before` when every write lands.
Progress applied(const Progress& before, const Intent& intent);

// Every way `stored` breaks the rules on its own: a best grade without its
// present, the all-clear flag before all sixty or missing after them.
std::vector<std::string> inconsistencies(const Progress& stored);
// Every way `stored` is not `baseline` with some of `intents`' writes landed:
// something of the baseline lost, or something no journaled run writes.
std::vector<std::string> departures(const Progress& stored, const Progress& baseline,
                                    const std::vector<Intent>& intents);
// Every difference between what `stored` holds and what `expected` should.
std::vector<std::string> differences(const Progress& stored, const Progress& expected);

// One-line forms for the journal, and back.
std::string format(const Progress& progress);
std::optional<Progress> parseProgress(const std::string& text);
std::string format(const Intent& intent);
std::optional<Intent> parseIntent(const std::string& text);

}  // namespace autoplay
