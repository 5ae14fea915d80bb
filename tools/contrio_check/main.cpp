// contrio_check: reads every stage and the presents catalogue with the game's
// own loaders and reports script faults, reachable endings and text fit, the
// endings that players who ignore the texts reach, then lists for review the
// lines where the ways from different answers meet.
// Usage: contrio_check [resources folder]   (exit status 1 on any fault)
#include <cstdio>
#include <set>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "AppDelegate.h"
#include "Manager/ContrioDataManager.h"
#include "Manager/PresentDataManager.h"
#include "ScriptCheck.h"
#include "TextFit.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

namespace {

// Only the shipped files count: a scratch writable folder keeps downloaded
// stages and the player's store out of the check.
class ScratchFolder {
public:
    // An empty path means the folder could not be made; main tests for that before using it.
    ScratchFolder() : path_(engine::makeTemporaryFolder("contrio_check")) {}
    ~ScratchFolder() {
        // The error_code overload of remove_all reports failure instead of throwing, so a file
        // that cannot be deleted does not end the program from inside a destructor. The empty
        // check keeps a failed creation from reaching the delete at all.
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Formats one table cell: the number of answers, then their ids. Answers 0, 2, 1 give "3 (0,2,1)";
// a reachable route without answers gives "0 ()", which stays distinct from the "-" of an
// unreachable one.
std::string routeText(const ScriptCheck::Route& route) {
    if (!route.reachable) return "-";
    std::string text = std::to_string(route.answers.size()) + " (";
    for (size_t i = 0; i < route.answers.size(); ++i) text += (i ? "," : "") + std::to_string(route.answers[i]);
    return text + ")";
}

// One review entry: the merged line, then each answer that leads to it.
std::string mergedText(int id, const Contrio& stage, const ScriptCheck::MergedLine& merged) {
    // Indexed by the numeric value of the option's rating, so the order here must match that enum,
    // from 0 for GameOver to 4 for Great. A new or moved rating needs the same change here.
    static const char* ratingNames[] = {"GameOver", "Crasy", "Bad", "Normal", "Great"};
    const auto& comments = stage.comments;
    std::string text = "stage " + std::to_string(id) + " comment " + std::to_string(merged.comment);
    // A merged line may carry an index outside the stage's comments; the entry then shows the
    // number without a quoted text.
    if (merged.comment >= 0 && merged.comment < static_cast<int>(comments.size())) {
        text += " \"" + comments[merged.comment].text + "\"";
    }
    text += " follows:";
    // Each pair is a comment index and an option index within it, used without a range check, so
    // the pairs must come from a report on this same stage.
    for (auto [c, k] : merged.answers) {
        const Option& option = comments[c].options[k];
        text += "\n    " + std::string(ratingNames[static_cast<int>(option.value)]) + " (comment " + std::to_string(c) +
                " option " + std::to_string(k) + ") \"" + option.text + "\"";
    }
    return text;
}

// The endings blind players reach, per stage, and how often each earns S.
void printBlindTable(const std::vector<ScriptCheck::StageReport>& reports) {
    // The header, the stage rows and the closing S row share the widths 5 and 13; change them
    // together or the columns drift apart.
    std::printf("\nBlind players, first run:\n%-5s", "stage");
    for (auto strategy : ScriptCheck::kBlindStrategies) std::printf(" %-13s", ScriptCheck::strategyName(strategy).c_str());
    std::printf(" %s\n", "all-Great");
    // One counter per strategy, in the order of kBlindStrategies. The blindEnds of a report must
    // follow that order and be no longer, since its position k picks both the column and the
    // counter.
    std::vector<int> wins(ScriptCheck::kBlindStrategies.size(), 0);
    int greatOnlyS = 0, questions = 0, greatLongest = 0;
    for (const auto& report : reports) {
        std::printf("%-5d", report.stageId);
        for (size_t k = 0; k < report.blindEnds.size(); ++k) {
            std::printf(" %-13s", ScriptCheck::runEndName(report.blindEnds[k]).c_str());
            if (report.blindEnds[k] == ScriptCheck::RunEnd::S) ++wins[k];
        }
        std::string ends;
        for (auto end : report.greatEnds) {
            if (!ends.empty()) ends += ",";
            ends += ScriptCheck::runEndName(end);
        }
        std::printf(" %s\n", ends.c_str());
        // Counts a stage only when S is the sole ending in the set: {S} counts, while S together
        // with another ending, or an empty set, does not.
        if (report.greatEnds == std::set<ScriptCheck::RunEnd>{ScriptCheck::RunEnd::S}) ++greatOnlyS;
        questions += report.questionsWithGreat;
        greatLongest += report.greatLongest;
    }
    std::printf("%-5s", "S");
    for (int count : wins) std::printf(" %-13s", (std::to_string(count) + " of " + std::to_string(reports.size())).c_str());
    std::printf(" %d only S\n", greatOnlyS);
    std::printf("At most %d S per blind player. all-Great: the endings of runs taking a Great card wherever one is\n"
                "offered. A Great card is the longest (or ties) in %d of %d questions that offer one.\n",
                ScriptCheck::kMostBlindS, greatLongest, questions);
}

// Negative indices mean the fault is not tied to a comment or option. Each part brings its own
// leading space, so the result can follow "stage 3" directly, as in "stage 3 comment 12 option 1",
// or be empty.
std::string where(const ScriptCheck::Fault& fault) {
    std::string text;
    if (fault.comment >= 0) text += " comment " + std::to_string(fault.comment);
    if (fault.option >= 0) text += " option " + std::to_string(fault.option);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string resources = argc > 1 ? argv[1] : CONTRIO_RESOURCES_DIR;
    // The loaders log every read; keep only what says something is wrong.
    engine::setLogSink([](engine::LogPriority, std::string_view, std::string_view message) {
        // Only messages that equal these two names exactly are dropped. The rest goes to stderr,
        // apart from the tables on stdout, with an explicit length because a string_view need not
        // end in a null character.
        if (message != "getContrioData" && message != "getPresentData") {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        }
    });
    ScratchFolder scratch;
    if (scratch.path().empty()) {
        std::fprintf(stderr, "contrio_check: cannot make a scratch folder\n");
        return 2;
    }
    // Asset root, writable folder, store and search folders are all set up before the first loader
    // call below, so that no stage or present is read with the player's own paths in effect.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetRoot(resources);
    files->setWritablePath(scratch.path() + "/");
    engine::KeyValueStore::openAt(scratch.path() + "/store.db");
    for (const std::string& folder : AppDelegate::getSearchFolders()) files->addSearchPath(folder);

    const ContrioGrade grades[] = {ContrioGrade::S, ContrioGrade::A, ContrioGrade::B};
    int faultCount = 0;
    std::printf("%-5s %-8s %-9s %-16s %-16s %-16s %-5s %-5s %-8s %-9s %s\n", "stage", "comments", "questions", "S",
                "A", "B", "items", "cards", "gameover", "life-out", "faults");
    std::vector<std::string> details, reviews;
    std::vector<ScriptCheck::StageReport> reports;
    for (int id = 0; id < Const::kContrioCount; ++id) {
        Contrio stage = ContrioDataManager::getInstance()->getContrioData(id);
        std::vector<ScriptCheck::Fault> faults;
        // Stays as default-built when the stage cannot be read; the table row and the later
        // summaries still use it, so every id has a row.
        ScriptCheck::StageReport report;
        if (stage.isNull()) {
            faults.push_back({ScriptCheck::FaultKind::StageUnreadable, -1, -1,
                              "contrio_" + std::to_string(id) + ".json"});
        } else {
            report = ScriptCheck::checkStage(stage);
            faults = report.faults;
            if (stage.id != id) {
                faults.push_back({ScriptCheck::FaultKind::StageIdMismatch, -1, -1, "id " + std::to_string(stage.id)});
            }
        }
        std::vector<Present> presents;
        // Keeps the S, A, B order of `grades`, which checkTextFit relies on to index the presents.
        // They are checked even when the stage itself is unreadable.
        for (ContrioGrade grade : grades) presents.push_back(PresentDataManager::getInstance()->getPresentData(id, grade));
        for (auto& fault : ScriptCheck::checkPresents(id, presents)) faults.push_back(fault);
        if (!stage.isNull()) {
            for (auto& fault : ScriptCheck::checkTextFit(stage, presents, ScriptCheck::readArtSizes(stage.charaId))) {
                faults.push_back(fault);
            }
            // Needs the report filled by checkStage above, because the stacks come from its walk.
            for (auto& fault : ScriptCheck::checkCardStacks(stage, report)) faults.push_back(fault);
            for (const auto& merged : report.mergedLines) reviews.push_back(mergedText(id, stage, merged));
        }
        std::printf("%-5d %-8d %-9d %-16s %-16s %-16s %-5d %-5d %-8d %-9s %zu\n", id, report.comments, report.questions,
                    routeText(report.routes[ContrioGrade::S]).c_str(), routeText(report.routes[ContrioGrade::A]).c_str(),
                    routeText(report.routes[ContrioGrade::B]).c_str(), report.items, report.mostCards,
                    report.gameOverAnswers,
                    report.lifeCanRunOut ? "yes" : "no", faults.size());
        // Held back until the end so that fault lines do not break up the table.
        for (const auto& fault : faults) {
            details.push_back("stage " + std::to_string(id) + where(fault) + ": " + ScriptCheck::faultName(fault.kind) +
                              (fault.message.empty() ? "" : " (" + fault.message + ")"));
        }
        faultCount += static_cast<int>(faults.size());
        reports.push_back(report);
    }
    std::printf("\nS/A/B: answers on the shortest way to the grade (option ids in order); - when unreachable.\n"
                "cards: the most answers a question can offer.\n");
    printBlindTable(reports);
    // Compares results across stages, so it can run only once the loop has collected every report.
    // These faults belong to no single row and are added to the total here.
    for (const auto& fault : ScriptCheck::checkBlindWins(reports)) {
        details.push_back("all stages: " + ScriptCheck::faultName(fault.kind) + " (" + fault.message + ")");
        ++faultCount;
    }
    if (!reviews.empty()) {
        std::printf("\nTo review: lines where the ways from answers of different ratings, or of one rating handing out\n"
                    "different items, meet directly or through plain lines (each must read right after every one).\n");
        for (const std::string& line : reviews) std::printf("%s\n", line.c_str());
        std::printf("\n");
    }
    for (const std::string& line : details) std::printf("%s\n", line.c_str());
    std::printf("%d fault%s\n", faultCount, faultCount == 1 ? "" : "s");
    // Closes the store while its folder still exists; `scratch` deletes the folder, store.db
    // included, when main returns.
    engine::KeyValueStore::close();
    // Status 1 means faults were found, while 2 above means the check could not start.
    return faultCount == 0 ? 0 : 1;
}
