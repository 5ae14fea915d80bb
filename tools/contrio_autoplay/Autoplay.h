#pragma once
// The walk: the real game launched through AppDelegate on the headless
// engine and played with taps only, every stage to each of its endings along
// the script checker's shortest routes and to its game overs, checking on
// the way what the game stores, shows and reports.
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Driver.h"
#include "Journal.h"
#include "Manager/Contrio.h"
#include "Progress.h"

class AppDelegate;
class UIPlayStage;

namespace autoplay {

struct Options {
    std::string resources;   // the asset folder
    std::string profile;     // a persistent writable folder and store; empty: a throw-away one
    std::string journal;     // the journal of a profile; empty: "<profile>/autoplay.journal"
    int maxRuns = -1;        // stop after this many runs (-1: play all)
    int mostPresents = -1;   // stop before a run that would win more presents (-1: all sixty)
    bool checkOnly = false;  // check the profile against its journal and stop
    bool phases = false;     // print a line at every screen the walk reaches
    bool diskFull = false;   // writes are expected to fail: check they say so
    bool gl = false;         // draw on the GL device (in an offscreen window) instead of the null one
    std::string drawStates;  // write the draw states the walk met here (the list the game warms up)
};

// One stage's figures for the table.
struct StageRow {
    std::set<ContrioGrade> endings;
    bool gameOverByLine = false;
    bool gameOverByLife = false;
    bool hasGameOverLine = false;
    bool hasLifeOut = false;
    int taps = 0;
    double gameTime = 0;
    long peakKb = 0;  // peak resident size of the process when the stage's last run ended
    std::vector<std::string> faults;
};

class Autoplay {
public:
    explicit Autoplay(Options options);
    ~Autoplay();

    // Plays (or checks) and prints the table; the exit status: 0, or 1 on any fault.
    int run();

private:
    enum class RunKind { GameOverLine, GameOverLife, Grade };
    struct Run {
        int stage = -1;
        RunKind kind = RunKind::Grade;
        ContrioGrade grade = ContrioGrade::None;
        std::vector<std::pair<int, int>> answers;  // (comment, option) positions, in order
    };
    // Where the walk stands between runs.
    enum class Place { Title, List, Result, GameOver };

    bool setUp();
    void planRuns();
    bool checkProfileAgainstJournal();
    bool walk();
    bool playRun(const Run& run);
    bool leaveFor(const Run& run);
    bool startFromTitle(const Run* run);
    bool openStageFromList(int stage);
    bool playScene(const Run& run);
    bool visitResult(const Run& run);
    bool goHomeAndSeeAllClear();
    // The back (or, with `retry`, the retry) button of the result screen or
    // the game-over modal, wherever the walk stands; nullptr elsewhere.
    engine::Button* leavingButton(bool retry) const;
    // A write to the store and one to a file, each held against what storage then holds.
    void probeWrites(int stage);

    // The game layer T once it is the running screen; nullptr and `failure` as a fault when it does not come.
    template <class T>
    T* awaitScreen(int stage, const std::string& failure);
    void checkProps(UIPlayStage* set, int stage, const std::set<ContrioGrade>& grades, const char* where);
    // Faults where storage departs from `expected` (and, with `unlocksNext`,
    // the next stage by id is not unlocked); returns what storage holds.
    Progress checkStored(int stage, const Progress& expected, bool unlocksNext);
    void checkAnalytics(int stage);
    // Faults for each draw state the walk met that the game's warm-up list
    // leaves out; writes the states met where options_.drawStates says.
    void checkDrawStates();
    void expectView(const char* screen);
    void expectEvent(int stage, const char* action, const std::string& label);

    void fault(int stage, const std::string& text);
    void phase(const char* name, int stage = -1);
    void printTable(double wallSeconds);
    // Counts the draws of a frame that shows the stage list alone.
    void measureListFrame();
    std::string writableFolder() const;

    Options options_;
    std::unique_ptr<engine::HeadlessApp> app_;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<AppDelegate> game_;
    std::unique_ptr<Journal> journal_;
    std::vector<Contrio> stages_;  // by id
    std::vector<Run> runs_;
    std::vector<StageRow> rows_;
    std::vector<std::string> walkFaults_;
    Progress model_;  // what storage should hold now
    Place place_ = Place::Title;
    int lastStage_ = -1;
    int runsPlayed_ = 0;
    long firstRunPeakKb_ = 0;

    // The most draws of a frame of the stage list alone: on the first visit, and over all visits.
    struct {
        const void* shown = nullptr;
        int visits = 0;
        unsigned firstVisitMost = 0, most = 0;
    } listDraws_;

    // Analytics: what the walk expects, and how far the record was compared.
    std::vector<std::string> expectedReports_;
    std::vector<std::string> reports_;
    size_t comparedReports_ = 0;
    bool setupReported_ = false;

    // Warnings and errors of the log.
    std::vector<std::string> warnings_;
    int unsavedResults_ = 0;
    int resultsSaidStored_ = 0;  // in a disk-full run
    struct {
        int written = 0, flushSaidStored = 0, flushLanded = 0, fileSaidStored = 0, fileLanded = 0;
    } probes_;
};

}  // namespace autoplay
