/*
 * Plays the game on a headless app by tapping through its screens, and records a fault wherever
 * the screens, the stored progress or the analytics calls differ from what is expected. run() sets
 * everything up, compares a stored profile with its journal if there is one, plans routes through
 * the stage scripts and walks them. A run leaves the current screen, plays the scene and, if it
 * clears the stage, visits the result. model_ carries the expected progress from run to run,
 * place_ tells where the last one ended, and expectedReports_ is filled beside the reports the
 * Java observer collects. The exit code follows from the faults.
 */
#include "Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/resource.h>

#include "Ads/TrapRectangleAdModal.h"
#include "AppDelegate.h"
#include "Manager/ContrioDataManager.h"
#include "Manager/PresentDataManager.h"
#include "Manager/TrapRectangleAdManager.h"
#include "Modal/ClearModal.h"
#include "Modal/ContrioDetailModal.h"
#include "Modal/EndingModal.h"
#include "Modal/FinalModal.h"
#include "Modal/GameOverModal.h"
#include "Modal/SimpleModal.h"
#include "Scene/BeforePlayScene.h"
#include "Scene/LoadingScene.h"
#include "Scene/PlayScene.h"
#include "Scene/ResultScene.h"
#include "Scene/SelectContrioScene.h"
#include "Scene/TitleScene.h"
#include "ScriptCheck.h"
#include "UI/ContrioCellLayer.h"
#include "UI/UIPlayGauge.h"
#include "UI/UIPlayStage.h"
#include "UI/UIPresent.h"
#include "Util/GoogleAnalytics.h"
#include "Util/JavaClasses.h"
#include "engine/app/Scheduler.h"
#include "engine/backend/sdl/SdlGLSurface.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/DrawStateKey.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ScrollView.h"

namespace autoplay {
namespace {

using engine::Vec2;

// A spot on the title and the play screen that no button covers.
const Vec2 kOnTheSet{320, 640};
// Game time the walk waits for a screen to come or a button to be ready.
constexpr float kScreenPatience = 30;
// Game time one run may take from the intro to its last modal.
constexpr float kRunPatience = 600;
// Positions compared in design units.
constexpr float kPlaceTolerance = 0.5f;

// Also the order in which grades are planned and printed: a stage with the endings S and B shows
// as S-B in the table.
constexpr std::array<ContrioGrade, 3> kGrades = {ContrioGrade::S, ContrioGrade::A, ContrioGrade::B};

// The grade as the game itself spells it, needed unchanged for picture names and analytics labels;
// upper() is for messages and the table.
std::string letter(ContrioGrade grade) { return Const::convertContrioGradeToString(grade); }

std::string upper(ContrioGrade grade) {
    std::string text = letter(grade);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Ids count from 0 and analytics categories from 1, so stage 0 reports as "Stage 1".
std::string category(int stage) { return "Stage " + std::to_string(stage + 1); }

// Other types become a question mark, so a report keeps one part per argument and the mismatch
// shows up in the comparison.
std::string describe(const engine::JavaArgument& argument) {
    if (const auto* text = std::get_if<std::string>(&argument)) return *text;
    if (const auto* number = std::get_if<int>(&argument)) return std::to_string(*number);
    return "?";
}

// The (comment, option) positions at which a route's answers are chosen,
// following the script from its first line; nothing when the route leaves it.
std::optional<std::vector<std::pair<int, int>>> answersAlong(const Contrio& stage, const std::vector<int>& route) {
    std::vector<std::pair<int, int>> answers;
    const int count = static_cast<int>(stage.comments.size());
    int at = 0;
    for (int option : route) {
        // Skips forward over lines without a question. The counter ends the search when the lines
        // form a ring: more steps than the script has lines means that one was visited twice.
        for (int plain = 0; at >= 0 && at < count && !stage.comments[at].hasOption(); ++plain) {
            const Comment& line = stage.comments[at];
            // An ending reached while an answer is still left over means the route does not fit
            // the script.
            if (line.gameover || line.clear || plain > count) return std::nullopt;
            at = line.nextId;
        }
        // Also catches a script without lines and a next id that points outside it, both of which
        // end the loop above at once.
        if (at < 0 || at >= count || option < 0 || option >= static_cast<int>(stage.comments[at].options.size())) {
            return std::nullopt;
        }
        answers.push_back({at, option});
        at = stage.comments[at].options[option].nextId;
    }
    // The lines after the last answer are not followed, so the ending itself is not checked here.
    // An empty route gives an empty list, which is not the same as nothing.
    return answers;
}

bool near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) <= kPlaceTolerance && std::fabs(a.y - b.y) <= kPlaceTolerance; }

// A sprite without a texture gives an empty name, which matches none of the picture names it is
// compared with.
std::string pictureOf(const engine::Sprite* sprite) {
    return sprite->getTexture() ? Driver::pictureName(sprite->getTexture()->getPath()) : "";
}

// byLife counts only for a game over, and grade only without one. The id is printed as it is, from
// 0, so the same stage is one higher in its analytics category.
std::string runName(int stage, bool gameOver, bool byLife, ContrioGrade grade) {
    std::string text = "stage " + std::to_string(stage) + " ";
    if (!gameOver) return text + upper(grade);
    return text + (byLife ? "game over by LIFE" : "game over by its line");
}

}  // namespace

// One row per stage id, so rows_ can be indexed by id from the start.
Autoplay::Autoplay(Options options) : options_(std::move(options)), rows_(Const::kContrioCount) {}

// The observer holds this object, so it is detached before anything is torn down. The driver was
// built on the app and therefore goes before it. The log sink stays until last, so that warnings
// from the teardown still find their list.
Autoplay::~Autoplay() {
    engine::JavaBridge::setObserver(nullptr);
    game_.reset();
    driver_.reset();
    app_.reset();
    engine::setLogSink(nullptr);
}

// Callers append file names directly, so the path has to end with a separator.
std::string Autoplay::writableFolder() const { return engine::FileUtils::getInstance()->getWritablePath(); }

// Callers pass -1 for what belongs to no stage; that and other ids out of range go to the walk's
// own list instead of indexing past the rows.
void Autoplay::fault(int stage, const std::string& text) {
    if (stage >= 0 && stage < Const::kContrioCount) {
        rows_[stage].faults.push_back(text);
    } else {
        walkFaults_.push_back(text);
    }
}

void Autoplay::phase(const char* name, int stage) {
    if (!options_.phases) return;
    std::printf("phase %s %d\n", name, stage);
    // Output into a pipe is buffered in blocks, so without the flush a process following the
    // phases would see them late.
    std::fflush(stdout);
}

// Waits for a screen whose layer is of type T. The condition stores the layer as it finds it, so
// after a timeout the result is null and the fault is already noted; callers just need to return.
template <class T>
T* Autoplay::awaitScreen(int stage, const std::string& failure) {
    T* layer = nullptr;
    if (!driver_->until([&] { return (layer = Driver::screenLayer<T>()) != nullptr; }, kScreenPatience)) {
        fault(stage, failure);
    }
    return layer;
}

// Must be called in the order in which the game is to send its reports, since checkAnalytics
// compares the two lists by position. The text has to match what the observer in setUp builds.
void Autoplay::expectView(const char* screen) { expectedReports_.push_back(std::string("view ") + screen); }

void Autoplay::expectEvent(int stage, const char* action, const std::string& label) {
    // The closing 0 stands for the event's fourth argument, which the observer joins on with a
    // slash like the others.
    expectedReports_.push_back("event " + category(stage) + "/" + action + "/" + label + "/0");
}

// False means that no walk is possible, and run() then returns 2. The order matters: paths and
// store are set before the game is launched and reads them, and the observer is in place before
// the launch, so the analytics setup is not missed.
bool Autoplay::setUp() {
    engine::setAppIdentity(AppDelegate::identity());
    // The game logs every read; only what says something went wrong is kept.
    engine::setLogSink([this](engine::LogPriority priority, std::string_view, std::string_view message) {
        // The message comes as a view, so it is copied into a string that outlives the call.
        if (priority >= engine::LogPriority::Warn) warnings_.emplace_back(message);
    });
    app_ = std::make_unique<engine::HeadlessApp>();
    if (options_.gl) {
        // The last argument 0 keeps a video driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const engine::Size design = AppDelegate::identity().designSize;
        auto renderer = engine::createOffscreenGLRenderer(int(design.width), int(design.height));
        if (!renderer) {
            std::fprintf(stderr, "contrio_autoplay: no GL ES 2 device to draw on\n");
            return false;
        }
        engine::Director::getInstance()->setRenderer(std::move(renderer));
    }
    // Has to follow setRenderer above; earlier it would reach the renderer that is being replaced.
    engine::Director::getInstance()->getRenderer()->noteDrawStates(true);
    driver_ = std::make_unique<Driver>(*app_);
    driver_->setAfterFrame([this] { measureListFrame(); });
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetRoot(options_.resources);
    // Without a profile there is no journal either, so journal_ stays null and later steps test
    // for it.
    if (!options_.profile.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options_.profile, error);
        files->setWritablePath(options_.profile);
        // Opened after the writable path is set, because writableFolder() reads that path.
        engine::KeyValueStore::openAt(writableFolder() + "store.db");
        journal_ = std::make_unique<Journal>(options_.journal.empty() ? writableFolder() + "autoplay.journal"
                                                                      : options_.journal);
        if (!journal_->isOpen()) {
            std::fprintf(stderr, "contrio_autoplay: cannot open the journal\n");
            return false;
        }
    }
    // The full-screen ad times the player's presses: on the game's clock, so runs repeat.
    TrapRectangleAdManager::getInstance()->setClockSource([this] { return driver_->gameTime(); });
    engine::JavaBridge::setObserver([this](const engine::JavaCall& call) {
        if (call.className != JavaClasses::kGoogleAnalytics) return;
        if (call.methodName == "setup") {
            // setup is kept out of the reports and judged by order: it must come before the first
            // view or event.
            if (!reports_.empty()) walkFaults_.push_back("analytics set up after the first report");
            setupReported_ = true;
            return;
        }
        // A method other than these two keeps its own name, so it turns up in the comparison as an
        // unexpected report.
        std::string report = call.methodName == "trackView"    ? "view "
                             : call.methodName == "trackEvent" ? "event "
                                                               : call.methodName + " ";
        for (size_t i = 0; i < call.arguments.size(); ++i) report += (i ? "/" : "") + describe(call.arguments[i]);
        reports_.push_back(report);
    });

    // No game is launched in a pure check, so the search folders are added here for the stage
    // files read below.
    if (options_.checkOnly) {
        for (const std::string& folder : AppDelegate::getSearchFolders()) files->addSearchPath(folder);
        // What the game's next launch sees: it brings the store in line with the grade files first.
        if (!options_.profile.empty()) {
            const int repaired = ContrioDataManager::getInstance()->repairProgress();
            if (repaired > 0) std::printf("repaired %d values from the grade files\n", repaired);
        }
    } else {
        game_ = std::make_unique<AppDelegate>();
        app_->launch(*game_);
        app_->step(0);
        if (!setupReported_) walkFaults_.push_back("analytics was not set up at launch");
        // The title is the first screen after the launch, so its view opens the list of expected
        // reports.
        expectView(GAScreen::Top);
    }
    for (int id = 0; id < Const::kContrioCount; ++id) {
        // A stage that cannot be read is still added, so the index in stages_ remains the stage
        // id.
        stages_.push_back(ContrioDataManager::getInstance()->getContrioData(id));
        if (stages_.back().isNull()) fault(id, "the stage file cannot be read");
    }
    return true;
}

// Judges the stored progress by the last state in the journal and the runs noted since. A process
// stopped in the middle of a run may have left any part of that run behind; what neither the state
// nor the runs explain is a fault.
bool Autoplay::checkProfileAgainstJournal() {
    const StoredProgress stored = readStoredProgress(writableFolder(), stages_);
    // A new journal has no state yet, so the comparison starts from empty progress.
    const Progress baseline = journal_->lastState().value_or(Progress{});
    const std::vector<Intent>& runs = journal_->runsSince();
    std::vector<std::string> problems = stored.damage;
    for (auto& text : inconsistencies(stored.progress)) problems.push_back(text);
    for (auto& text : departures(stored.progress, baseline, runs)) problems.push_back(text);

    // Names how far an interrupted run had come. Equal to the last state is as-journaled; equal to
    // that state with the noted runs applied is run-complete. If presents, best grades and
    // tutorial flag are unchanged but something else differs, it stopped mid-play; anything else
    // is mid-result.
    std::string how = "as-journaled";
    if (!(stored.progress == baseline)) {
        Progress whole = baseline;
        for (const Intent& run : runs) whole = applied(whole, run);
        if (stored.progress == whole) {
            how = "run-complete";
        } else if (stored.progress.presents == baseline.presents && stored.progress.best == baseline.best &&
                   stored.progress.tutorialDone == baseline.tutorialDone) {
            how = "mid-play";
        } else {
            how = "mid-result";
        }
    }
    for (const std::string& text : problems) {
        std::printf("check FAULT %s\n", text.c_str());
        walkFaults_.push_back("stored progress: " + text);
    }
    std::printf("check %s %s presents=%d\n", problems.empty() ? "ok" : "failed", how.c_str(),
                stored.progress.presentCount());
    std::printf("state %s\n", format(stored.progress).c_str());
    std::fflush(stdout);
    // The walk goes on from what is stored, even if faults were found, because the game will read
    // the same data.
    model_ = stored.progress;
    // Writes the accepted state as the new starting point. A pure check leaves the journal as it
    // was, and with a full disk no write is attempted.
    if (!options_.checkOnly && !options_.diskFull && !journal_->writeState(model_)) {
        walkFaults_.push_back("the journal cannot be written");
        return false;
    }
    return problems.empty();
}

// Turns the script checker's routes into runs, stage by stage in play order. It reads model_, so
// the profile check has to come first: grades that are already won are not played again.
void Autoplay::planRuns() {
    for (int id : Const::kPlayOrder) {
        const Contrio& stage = stages_[id];
        if (stage.isNull()) continue;
        const ScriptCheck::StageReport report = ScriptCheck::checkStage(stage);
        StageRow& row = rows_[id];
        // Kept for the table, where a stage without such an ending prints "none" and one that was
        // not reached prints "no".
        row.hasGameOverLine = report.gameOverRoute.reachable;
        row.hasLifeOut = report.lifeOutRoute.reachable;
        // Adds a run if its route exists and can be followed through the script; otherwise it
        // notes a fault and plans nothing.
        auto add = [&](RunKind kind, ContrioGrade grade, const ScriptCheck::Route& route, const std::string& what) {
            if (!route.reachable) {
                fault(id, what + " cannot be reached by any run");
                return;
            }
            const auto answers = answersAlong(stage, route.answers);
            if (!answers) {
                fault(id, "the checker's route to " + what + " leaves the script");
                return;
            }
            runs_.push_back({id, kind, grade, *answers});
        };
        // Game overs change no progress but the answers: played while the stage is new.
        if (model_.presents[id].empty()) {
            // Tested before calling add, because a stage may lack this ending without fault. A
            // grade that cannot be reached is a fault, so the loop below leaves that test to add.
            if (report.gameOverRoute.reachable) {
                add(RunKind::GameOverLine, ContrioGrade::None, report.gameOverRoute, "its game-over line");
            }
            if (report.lifeOutRoute.reachable) {
                add(RunKind::GameOverLife, ContrioGrade::None, report.lifeOutRoute, "an empty gauge");
            }
        }
        for (ContrioGrade grade : kGrades) {
            // With S and B already won, for example, only A is planned.
            if (model_.presents[id].count(grade)) continue;
            auto found = report.routes.find(grade);
            // A grade the checker does not list is handed on as an empty route, so that add judges
            // it like the others.
            add(RunKind::Grade, grade, found == report.routes.end() ? ScriptCheck::Route{} : found->second,
                "grade " + upper(grade));
        }
    }
}

// Compares the presents standing on a stage set with the grades given. Each present that is
// accounted for is struck off the list, so what remains at the end is a prop nobody expected.
void Autoplay::checkProps(UIPlayStage* set, int stage, const std::set<ContrioGrade>& grades, const char* where) {
    if (!set) {
        fault(stage, std::string("no stage set on the ") + where + " screen");
        return;
    }
    const Contrio& record = stages_[stage];
    char tableName[48];
    std::snprintf(tableName, sizeof tableName, "stage_table_%d.png", record.tableId);
    const engine::Sprite* table = nullptr;
    for (engine::Node* child : set->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        // Presents are sprites too, so they are ruled out before the picture name is compared.
        if (sprite && !dynamic_cast<UIPresent*>(sprite) && pictureOf(sprite) == tableName) table = sprite;
    }
    if (!table) {
        fault(stage, std::string("no table on the ") + where + " set");
        return;
    }
    // The spot on the set depends on the visible width as well as on the table's position and
    // height.
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    std::vector<UIPresent*> props = engine::allOfType<UIPresent>(set);
    for (ContrioGrade grade : kGrades) {
        char name[48];
        std::snprintf(name, sizeof name, "contrio_%d_p_%s.png", stage, letter(grade).c_str());
        auto found = std::find_if(props.begin(), props.end(), [&](UIPresent* prop) { return pictureOf(prop) == name; });
        const std::string what = std::string("on the ") + where + " set, the present " + upper(grade);
        if (!grades.count(grade)) {
            if (found != props.end()) {
                fault(stage, what + " stands before it was won");
                // Struck off here as well, or the same present would be reported again as an
                // unknown prop.
                props.erase(found);
            }
            continue;
        }
        if (found == props.end()) {
            fault(stage, what + " is missing");
            continue;
        }
        const int place = PresentDataManager::getInstance()->getPresentData(stage, grade).place;
        // The place is used below as an index into kZIndex, so it must be in range first.
        if (place < 0 || place >= UIPlayStage::kPlaceCount) {
            fault(stage, what + " has no place " + std::to_string(place) + " in the catalogue");
            continue;
        }
        // The expected spot comes from the game's own formula, fed with the table found above. The
        // anchor is checked beside it, at the middle of the bottom edge, because the same position
        // with another anchor would put the picture elsewhere.
        const Vec2 spot =
            UIPlayStage::propPosition(place, width, table->getPositionY(), table->getContentSize().height);
        const UIPresent* prop = *found;
        if (!near(prop->getPosition(), spot) || prop->getAnchorPoint().x != 0.5f || prop->getAnchorPoint().y != 0.0f) {
            fault(stage, what + " does not stand on place " + std::to_string(place));
        }
        if (prop->getLocalZOrder() != UIPlayStage::kZIndex[place]) {
            fault(stage, what + " is at depth " + std::to_string(prop->getLocalZOrder()) + ", place " +
                             std::to_string(place) + " is at " + std::to_string(UIPlayStage::kZIndex[place]));
        }
        props.erase(found);
    }
    for (const UIPresent* prop : props)
        fault(stage, std::string("an unknown prop on the ") + where + " set: " + pictureOf(prop));
}

// Reads the progress back from storage and compares it with what the run should have left there.
// The caller puts the returned progress into model_.
Progress Autoplay::checkStored(int stage, const Progress& expected, bool unlocksNext) {
    const StoredProgress stored = readStoredProgress(writableFolder(), stages_);
    for (const std::string& text : stored.damage) fault(stage, "storage: " + text);
    for (const std::string& text : differences(stored.progress, expected)) fault(stage, "storage: " + text);
    for (const std::string& text : inconsistencies(stored.progress)) fault(stage, "storage: " + text);
    auto* store = engine::KeyValueStore::getInstance();
    const int lastPlayed = store->getIntegerForKey("last_play_contrio_id", 0);
    if (lastPlayed != stage) fault(stage, "\"last_play_contrio_id\" is " + std::to_string(lastPlayed));
    // The next stage goes by id and not by play order: after stage 4 the key is "unlock_grade_5".
    if (unlocksNext && !store->getBoolForKey("unlock_grade_" + std::to_string(stage + 1), false)) {
        fault(stage, "the stage after it by id is not unlocked");
    }
    // What storage holds is what the game goes on from: each departure is told once.
    return stored.progress;
}

// Compares the reports that came in since the last call. After a difference the expected list is
// replaced by the real one, so a single lost report does not put every later run at fault.
void Autoplay::checkAnalytics(int stage) {
    const size_t common = std::min(reports_.size(), expectedReports_.size());
    for (size_t i = comparedReports_; i < common; ++i) {
        if (reports_[i] != expectedReports_[i]) {
            fault(stage, "analytics report " + std::to_string(i + 1) + " is \"" + reports_[i] + "\", expected \"" +
                             expectedReports_[i] + "\"");
            expectedReports_ = reports_;
            comparedReports_ = reports_.size();
            return;
        }
    }
    // The shared part agrees, so one list is just longer, and its first surplus entry is named.
    // With 7 reports and 8 expected, common is 7 and entry 7 of the expected list is the missing
    // one.
    if (reports_.size() != expectedReports_.size()) {
        const bool extra = reports_.size() > expectedReports_.size();
        const auto& longer = extra ? reports_ : expectedReports_;
        fault(stage, std::string("analytics: ") + (extra ? "an unexpected report \"" : "a missing report \"") +
                         longer[common] + "\"");
        expectedReports_ = reports_;
    }
    comparedReports_ = reports_.size();
}

// Waits for the title, checks its all-clear button against the model and, given a run, taps on
// into it. With null it stops after the check and stays on the title.
bool Autoplay::startFromTitle(const Run* run) {
    TitleScene* title = nullptr;
    // The layer is looked up anew at each poll, and it must also say that it is ready, since
    // finding the scene alone is not enough to tap it.
    if (!driver_->until([&] { return (title = Driver::screenLayer<TitleScene>()) && title->getIsReady(); },
                        kScreenPatience)) {
        fault(-1, "the title never became ready");
        return false;
    }
    phase("title");
    const auto& buttons = title->getButtons();
    const bool hasFinal = std::any_of(buttons.begin(), buttons.end(), [](engine::Button* button) {
        return button->showsPicture("title_btn_final.png");
    });
    if (hasFinal != model_.allClear) {
        fault(-1, model_.allClear ? "the title has no all-clear button after all sixty presents"
                                  : "the title shows the all-clear button before all sixty presents");
    }
    if (!run) return true;
    const bool tutorialDone = model_.tutorialDone;
    driver_->tap(kOnTheSet);
    if (!tutorialDone) {
        // Before the first result the title skips the list and opens the first stage of the play
        // order, so no other stage can be started from here.
        if (run->stage != Const::kPlayOrder[0]) {
            fault(run->stage, "the title leads into the first stage until a result is reached");
            return false;
        }
        // No view report is expected on this way in, unlike the way through the list below.
        return awaitScreen<BeforePlayScene>(run->stage, "the title's first tap did not lead into the intro");
    }
    expectView(GAScreen::SelectContrio);
    return openStageFromList(run->stage);
}

// Finds the stage's cell, scrolls until it is fully in view, and goes through its card into the
// intro.
bool Autoplay::openStageFromList(int stage) {
    SelectContrioScene* list = awaitScreen<SelectContrioScene>(stage, "the stage list never came");
    if (!list) return false;
    phase("list", stage);
    const auto& records = list->getStages();
    ContrioCellLayer* cell = nullptr;
    for (size_t i = 0; i < records.size(); ++i) {
        // Cells and records share their index. Infeed records are passed over because their id
        // does not stand for a stage.
        if (!records[i].isInfeed && records[i].id == stage) cell = list->getCells()[i];
    }
    if (!cell) {
        fault(stage, "the stage has no cell in the list");
        return false;
    }
    engine::ScrollView* view = list->getScrollView();
    const float viewBottom = view->convertToWorldSpace(Vec2(0, 0)).y;
    const float viewTop = viewBottom + view->getContentSize().height;
    const float middle = (viewBottom + viewTop) / 2;
    const float half = cell->getContentSize().height / 2;
    for (int attempt = 0;; ++attempt) {
        // The cell's origin is treated as its centre: half the height is added on both sides, and
        // the same point is tapped later.
        const float y = cell->convertToWorldSpace(Vec2(0, 0)).y;
        if (y - half >= viewBottom && y + half <= viewTop) break;
        if (attempt == 8) {
            fault(stage, "its cell cannot be scrolled into view");
            return false;
        }
        // Limits a drag to nine tenths of half the view, so both ends of it stay inside. In a view
        // from 100 to 900 a cell at -700 would need 1200; the shift becomes 360 and the finger
        // goes from 320 to 680. The remaining way is left to further attempts.
        const float shift = std::clamp(middle - y, -(viewTop - middle) * 0.9f, (viewTop - middle) * 0.9f);
        driver_->drag(Vec2(320, middle - shift / 2), Vec2(320, middle + shift / 2));
        // The list glides on after the finger lifts, and a position read before it rests would be
        // out of date by the time of the tap.
        driver_->until([&] { return view->getGlideSpeed() == 0; }, kScreenPatience);
    }
    driver_->tap(cell->convertToWorldSpace(Vec2(0, 0)));
    ContrioDetailModal* card = engine::firstOfType<ContrioDetailModal>(list);
    if (!card) {
        fault(stage, "a tap on its cell opened no card");
        return false;
    }
    expectView(GAScreen::ContrioDetail);
    if (!driver_->until([&] { return engine::isReadyButton(card->getPlayButton()); }, kScreenPatience)) {
        fault(stage, "the card's play button never became ready");
        return false;
    }
    driver_->tapButton(card->getPlayButton());
    if (!awaitScreen<BeforePlayScene>(stage, "play on the card did not lead into the intro")) return false;
    expectEvent(stage, GAEventAction::Start, GAEventLabel::Null);
    return true;
}

// Gets from the screen where the last run ended to the start of the next. The same stage again
// goes through the retry button, another one through the back button and the list.
bool Autoplay::leaveFor(const Run& run) {
    if (place_ == Place::Title) return startFromTitle(&run);
    if (place_ == Place::List) return openStageFromList(run.stage);
    const bool fromResult = place_ == Place::Result;
    if (run.stage != lastStage_) {
        // Both endings offer a way back to the list, and leavingButton picks the button by place_.
        driver_->tapButton(leavingButton(false));
        expectView(GAScreen::SelectContrio);
        return openStageFromList(run.stage);
    }
    driver_->tapButton(leavingButton(true));
    // The label tells the two retries apart. They also lead to different screens: from the result
    // to the intro, from a game over straight to the loading screen, which reports a view of its
    // own.
    expectEvent(run.stage, GAEventAction::Retry, fromResult ? GAEventLabel::Clear : GAEventLabel::GameOver);
    if (fromResult) return awaitScreen<BeforePlayScene>(run.stage, "retry on the result did not lead into the intro");
    if (!awaitScreen<LoadingScene>(run.stage, "retry on the game over did not lead to the loading screen")) {
        return false;
    }
    expectView(GAScreen::Loading);
    return true;
}

// Takes the game from the intro to the end of the scene by giving the route's answers. It returns
// true when the scene has ended, even with another ending than planned, and leaves place_ at the
// result or the game over; false means that the walk cannot go on from here.
bool Autoplay::playScene(const Run& run) {
    const int id = run.stage;
    const std::string name = runName(id, run.kind != RunKind::Grade, run.kind == RunKind::GameOverLife, run.grade);
    // The step runs again and again while waiting, and the flag limits it to one tap on the intro.
    bool tappedIntro = false;
    if (!driver_->until([] { return Driver::screenLayer<PlayScene>() != nullptr; },
                        [&] {
                            if (!tappedIntro && Driver::screenLayer<BeforePlayScene>()) {
                                driver_->tap(kOnTheSet);
                                tappedIntro = true;
                            }
                        },
                        kScreenPatience)) {
        fault(id, name + ": the play scene never came");
        return false;
    }
    PlayScene* play = Driver::screenLayer<PlayScene>();
    // Kept to notice when the game moves on. Once another scene is on screen, play must not be
    // used any more; the code after the wait reads it only when the run is stuck or ended in a
    // game over.
    engine::Scene* scene = Driver::screen();
    phase("play", id);
    expectView(GAScreen::Play);
    if (play->getStageData().id != id) {
        fault(id, name + ": the play scene plays stage " + std::to_string(play->getStageData().id));
        return false;
    }
    // The set should hold what was won before this run.
    checkProps(play->getStageNode(), id, model_.presents[id], "play");

    const Contrio& stage = stages_[id];
    size_t nextAnswer = 0;
    std::vector<int> held;  // item ids handed out by the answers chosen so far
    // choosing holds back a second answer while the first one's modal is still open. It is cleared
    // once a poll finds no modal in front.
    bool choosing = false, sawClear = false, sawGameOver = false, okTapped = false, gameOverReady = false;
    std::string failure;
    // Gives the route's next answer. Setting failure stops the run, because game and route no
    // longer match; a call to fault notes the difference and plays on.
    auto chooseAnswer = [&](SelectOptionModal* modal) {
        if (nextAnswer >= run.answers.size()) {
            failure =
                "a question at line " + std::to_string(play->getCommentIndex()) + " after the route's last answer";
            return;
        }
        const auto [line, optionId] = run.answers[nextAnswer];
        if (play->getCommentIndex() != line) {
            failure = "the route answers at line " + std::to_string(line) + ", the game asks at line " +
                      std::to_string(play->getCommentIndex());
            return;
        }
        // An option is on offer if it needs no item or if an earlier answer handed that item out.
        // Both lists are sorted, so the order of the cards plays no part.
        std::vector<std::string> offered, shown;
        for (const Option& option : stage.comments[line].options) {
            if (option.needItem.isNull() || std::count(held.begin(), held.end(), option.needItem.id)) {
                offered.push_back(option.text);
            }
        }
        const auto cards = modal->getCardViews();
        for (const auto& card : cards) shown.push_back(card.text);
        std::sort(offered.begin(), offered.end());
        std::sort(shown.begin(), shown.end());
        if (offered != shown) {
            fault(id, name + ": line " + std::to_string(line) + " shows " + std::to_string(shown.size()) +
                          " cards, the script offers " + std::to_string(offered.size()) + " with the items held");
        }
        const Option& option = stage.comments[line].options[optionId];
        // The card is found by its text and its option id is compared afterwards, so a card that
        // leads to another answer is noticed.
        auto card =
            std::find_if(cards.begin(), cards.end(), [&](const auto& view) { return view.text == option.text; });
        if (card == cards.end()) {
            failure = "no card reads \"" + option.text + "\" at line " + std::to_string(line);
            return;
        }
        if (card->optionId != optionId) {
            fault(id, name + ": the card \"" + option.text + "\" answers option " + std::to_string(card->optionId));
        }
        driver_->tap(card->worldCentre);
        // Added after the tap, so an item counts from the next question on.
        if (!option.getItem.isNull()) held.push_back(option.getItem.id);
        ++nextAnswer;
    };
    // One step of the player, run while the scene is waited for. The order is that of what may lie
    // on top: the ad, the clear and game-over modals, then a question. The set itself is tapped
    // when none of them is there.
    auto player = [&] {
        if (Driver::screen() != scene) return;
        if (auto* ad = engine::firstOfType<TrapRectangleAdModal>(play)) {
            if (driver_->tapButton(ad->getCloseButton())) phase("full-screen-ad", id);
            return;
        }
        if (auto* clear = engine::firstOfType<ClearModal>(play)) {
            if (!sawClear) {
                sawClear = true;
                expectView(GAScreen::Clear);
            }
            // The button is tried again until a tap succeeds, then left alone while the scene
            // changes.
            if (!okTapped && driver_->tapButton(clear->getOkButton())) {
                okTapped = true;
                phase("clear-ok", id);
            }
            return;
        }
        if (auto* over = engine::firstOfType<GameOverModal>(play)) {
            if (!sawGameOver) {
                sawGameOver = true;
                expectView(GAScreen::GameOver);
            }
            // The modal stays open: leaveFor taps one of these two buttons when the next run
            // begins.
            gameOverReady = engine::isReadyButton(over->getRetryButton()) && engine::isReadyButton(over->getBackButton());
            return;
        }
        if (SelectOptionModal* modal = play->getAnswerModal()) {
            if (!choosing && modal->isAcceptingTaps()) {
                chooseAnswer(modal);
                choosing = true;
            }
            return;
        }
        choosing = false;
        switch (play->getState()) {
            case PlayState::Entering:
                // During the entrance it taps only while the scheduler runs at normal speed; at
                // any other time scale it waits.
                if (engine::Director::getInstance()->getScheduler()->getTimeScale() == 1) driver_->tap(kOnTheSet);
                break;
            case PlayState::WaitLine:
            case PlayState::WaitQuestion:
            case PlayState::WaitAnswer:
            case PlayState::WaitReaction:
                driver_->tap(kOnTheSet);
                break;
            default:
                break;
        }
    };
    // Ends when the scene changes, when the game-over buttons are ready or when the route no
    // longer fits. Running out of game time is the fourth way and leaves ended false.
    const bool ended = driver_->until([&] { return Driver::screen() != scene || gameOverReady || !failure.empty(); },
                                      player, kRunPatience);
    if (!failure.empty()) {
        fault(id, name + ": " + failure);
        return false;
    }
    if (!ended) {
        fault(id, name + ": stuck in the play scene (state " + std::to_string(static_cast<int>(play->getState())) +
                      ", line " + std::to_string(play->getCommentIndex()) + ")");
        return false;
    }
    // Noted, but no reason to stop, since the game did reach an ending.
    if (nextAnswer != run.answers.size()) {
        fault(id, name + ": the run ended after " + std::to_string(nextAnswer) + " of the route's " +
                      std::to_string(run.answers.size()) + " answers");
    }
    // Grade None, because a game over wins no present: just the answers are added to the model. A
    // cleared run builds its own intent in visitResult.
    Intent intent{id, ContrioGrade::None, {}};
    for (auto [line, option] : run.answers) intent.answers.insert({id, line, option});
    // Without a game over the scene must have changed. That the new one is the result is confirmed
    // by visitResult.
    if (!gameOverReady) {
        if (run.kind != RunKind::Grade) fault(id, name + ": the run cleared the stage");
        place_ = Place::Result;
        return true;
    }
    phase("gameover", id);
    if (run.kind == RunKind::Grade) {
        fault(id, name + ": the run ended in a game over");
    } else {
        // Both kinds of game over show the same modal, so an empty gauge is what tells them apart.
        const bool emptied = play->getGauge()->getFeelingValue() == 0;
        const bool byLife = run.kind == RunKind::GameOverLife;
        if (emptied != byLife) fault(id, name + (emptied ? ": LIFE ran out" : ": LIFE did not run out"));
        (byLife ? rows_[id].gameOverByLife : rows_[id].gameOverByLine) = true;
    }
    model_ = applied(model_, intent);
    if (!options_.diskFull) model_ = checkStored(id, model_, false);
    place_ = Place::GameOver;
    return true;
}

// Checks the result against the progress from before the run, then closes its modals and waits
// until the screen is at rest. The presents, the stored data and the two analytics events all
// follow from applying the run to the old model.
bool Autoplay::visitResult(const Run& run) {
    const int id = run.stage;
    const std::string name = runName(id, false, false, run.grade);
    ResultScene* result = awaitScreen<ResultScene>(id, name + ": the clear modal's OK did not lead to the result");
    if (!result) return false;
    phase("result", id);
    expectView(GAScreen::Result);
    auto* store = engine::KeyValueStore::getInstance();
    // Read before the modals are closed, because the flag is expected to be true by the end of
    // this visit.
    const bool expectTutorial = !store->getBoolForKey("already_result_tutorial", false);

    Intent intent{id, run.grade, {}};
    for (auto [line, option] : run.answers) intent.answers.insert({id, line, option});
    const Progress before = model_;
    Progress expected = applied(before, intent);
    const bool expectNew = !before.presents[id].count(run.grade);
    // A complete collection is not enough: this run must have won the present that completes it.
    const bool expectAllClear = expectNew && expected.isComplete();
    if (result->getGrade() != run.grade) fault(id, name + ": the result shows grade " + upper(result->getGrade()));
    if (result->getIsNewPresent() != expectNew) {
        fault(id, name + ": the present is taken as " + (expectNew ? "old" : "new"));
    }
    if (result->getIsAllClearNow() != expectAllClear) {
        fault(id, name + ": the result " + (expectAllClear ? "misses" : "claims") + " the all-clear with " +
                      std::to_string(expected.presentCount()) + " presents");
    }
    // Compared with the presents from before the run, so the new one must not stand on the set
    // yet.
    checkProps(engine::firstOfType<UIPlayStage>(result), id, before.presents[id], "result");
    if (options_.diskFull) {
        // Writes fail: the result must say so whenever its present did not land,
        // and never say stored when it did not. The session keeps what it won.
        const StoredProgress stored = readStoredProgress(writableFolder(), stages_);
        const bool presentStored = stored.progress.presents[id].count(run.grade) > 0;
        if (!presentStored) ++unsavedResults_;
        if (result->getProgressSaved()) {
            ++resultsSaidStored_;
            if (!presentStored) fault(id, name + ": the result said stored, the present is not in its file");
        }
        model_ = expected;
    } else {
        // The best grade is stored again when it is no worse, and that unlocks the next stage by id.
        const bool storesBest = betterGrade(run.grade, before.best[id]) == run.grade;
        model_ = checkStored(id, expected, storesBest);
    }
    rows_[id].endings.insert(run.grade);
    if (expectNew) expectEvent(id, GAEventAction::GetPresent, letter(run.grade));
    // Expected on each visit, with the count after this run: 2 when the stage's second present was
    // just won. model_ must therefore be updated first.
    expectEvent(id, GAEventAction::PresentCount, std::to_string(model_.presents[id].size()));

    bool sawTutorial = false, sawFinal = false, checkedEnding = false;
    // Handles one modal per call, the ending card first. Its picture is checked once, when the
    // card is first seen.
    auto closeModals = [&] {
        if (auto* ending = engine::firstOfType<EndingModal>(result)) {
            if (!checkedEnding) {
                checkedEnding = true;
                char picture[64];
                std::snprintf(picture, sizeof picture, "chara_%d_ending_%s.png", stages_[id].charaId,
                              letter(run.grade).c_str());
                const auto sprites = engine::allOfType<engine::Sprite>(ending);
                if (std::none_of(sprites.begin(), sprites.end(), [&](auto* s) { return pictureOf(s) == picture; })) {
                    fault(id, name + ": the ending card does not show " + picture);
                }
            }
            driver_->tapButton(ending->getOkButton());
        } else if (auto* text = engine::firstOfType<SimpleModal>(result)) {
            sawTutorial = true;
            driver_->tapButton(text->getOkButton());
        } else if (auto* final = engine::firstOfType<FinalModal>(result)) {
            sawFinal = true;
            driver_->tapButton(final->getOkButton());
        }
    };
    // At rest means drawn, without modals and with all buttons ready. After the tutorial text the
    // state is not required to be interactive.
    auto settled = [&] {
        if (!result->getIsDrawn() || engine::firstOfType<EndingModal>(result) ||
            engine::firstOfType<SimpleModal>(result) || engine::firstOfType<FinalModal>(result)) {
            return false;
        }
        for (const engine::Button* button : result->getButtons()) {
            if (!engine::isReadyButton(button)) return false;
        }
        return result->getState() == ResultScene::kStateInteractive || sawTutorial;
    };
    if (!driver_->until(settled, closeModals, kScreenPatience)) {
        fault(id, name + ": the result screen never became ready");
        return false;
    }
    if (!checkedEnding) fault(id, name + ": no ending card");
    // The label and the saved flag have to agree in both directions; the next check covers the
    // other one.
    if (!result->getProgressSaved() && !result->getUnsavedLabel()) {
        fault(id, name + ": the progress was not stored and the result screen did not say so");
    }
    if (result->getProgressSaved() && result->getUnsavedLabel()) fault(id, name + ": the result says unsaved, yet all was stored");
    if (sawTutorial != expectTutorial) {
        fault(id, name + (expectTutorial ? ": no word about endings on the first result"
                                         : ": the word about endings again"));
    }
    // The tutorial's text comes first; the all-clear card waits for another visit then.
    if (sawFinal != (expectAllClear && !expectTutorial)) {
        fault(id, name + (sawFinal ? ": the all-clear card on present " : ": no all-clear card on present ") +
                      std::to_string(model_.presentCount()));
    }
    if (!options_.diskFull && !store->getBoolForKey("already_result_tutorial", false)) {
        fault(id, name + ": \"already_result_tutorial\" is still false");
    }
    place_ = Place::Result;
    return true;
}

// Notes the run in the journal, plays it and writes the state reached. The note comes first, so
// that if the process ends midway the next start can tell a half-stored run from damage.
bool Autoplay::playRun(const Run& run) {
    const double timeBefore = driver_->gameTime();
    const int tapsBefore = driver_->taps();
    if (journal_) {
        Intent intent{run.stage, run.grade, {}};
        for (auto [line, option] : run.answers) intent.answers.insert({run.stage, line, option});
        if (!journal_->writeRun(intent)) {
            fault(run.stage, "the journal cannot be written");
            return false;
        }
    }
    // Stops at the first step that fails. A game over has no result screen, so the visit is
    // skipped there and the run still counts as done.
    const bool ok = leaveFor(run) && playScene(run) && (place_ == Place::GameOver || visitResult(run));
    StageRow& row = rows_[run.stage];
    row.gameTime += driver_->gameTime() - timeBefore;
    row.taps += driver_->taps() - tapsBefore;
    lastStage_ = run.stage;
    ++runsPlayed_;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The high-water mark of the whole process, in kilobytes on Linux. It does not fall again, so
    // a row shows the peak up to its stage's last run.
    row.peakKb = usage.ru_maxrss;
    if (runsPlayed_ == 1) firstRunPeakKb_ = usage.ru_maxrss;
    checkAnalytics(run.stage);
    if (options_.diskFull) probeWrites(run.stage);
    if (ok && journal_ && !options_.diskFull) {
        // The journal gets what can be read back from storage, not what the model expects.
        const StoredProgress stored = readStoredProgress(writableFolder(), stages_);
        if (!journal_->writeState(stored.progress)) fault(run.stage, "the journal cannot be written");
    }
    return ok;
}

// Tries one store flush and one file write on the full disk, then looks whether the value arrived.
// A write that admits failure is in order; one that claims success without the value being there
// is a fault.
void Autoplay::probeWrites(int stage) {
    // A new number for each probe, so a value left by an earlier one cannot pass for this one.
    const int token = ++probes_.written;
    const std::string probeKey = "autoplay_write_probe";
    const std::string probeFile = "autoplay_write_probe.txt";
    auto* store = engine::KeyValueStore::getInstance();
    store->setIntegerForKey(probeKey, token);
    const bool flushed = store->flush();
    const bool wrote = engine::FileUtils::getInstance()->writeStringToFile(std::to_string(token), probeFile);
    // Reopened, the store reads what its file holds (in memory when the disk takes no write).
    engine::KeyValueStore::openAt(writableFolder() + "store.db");
    // The instance is asked for again, since the pointer above was taken before the store was
    // reopened.
    const bool flushLanded = engine::KeyValueStore::getInstance()->getIntegerForKey(probeKey, 0) == token;
    std::ifstream in(writableFolder() + probeFile, std::ios::binary);
    std::string text;
    std::getline(in, text);
    const bool fileLanded = text == std::to_string(token);
    // The flags add 0 or 1 to the totals in the closing report.
    probes_.flushSaidStored += flushed;
    probes_.flushLanded += flushLanded;
    probes_.fileSaidStored += wrote;
    probes_.fileLanded += fileLanded;
    if (flushed && !flushLanded) fault(stage, "the store's flush said stored, the value is not there");
    if (wrote && !fileLanded) fault(stage, "a file write said stored, the file does not hold it");
}

// Meant for the two places where a run can end. Null if the expected screen or modal is not there.
engine::Button* Autoplay::leavingButton(bool retry) const {
    if (place_ == Place::Result) {
        const ResultScene* result = Driver::screenLayer<ResultScene>();
        if (!result) return nullptr;
        return retry ? result->getRetryButton() : result->getBackButton();
    }
    const GameOverModal* over = engine::firstOfType<GameOverModal>(Driver::screen());
    if (!over) return nullptr;
    return retry ? over->getRetryButton() : over->getBackButton();
}

// Goes from the last ending through the list to the title, where startFromTitle checks that the
// all-clear button is shown, then opens and closes its card.
bool Autoplay::goHomeAndSeeAllClear() {
    driver_->tapButton(leavingButton(false));
    expectView(GAScreen::SelectContrio);
    SelectContrioScene* list = awaitScreen<SelectContrioScene>(-1, "back did not lead to the stage list");
    if (!list ||
        !driver_->until([&] { return engine::isReadyButton(list->getHomeButton()); }, kScreenPatience)) {
        fault(-1, "the stage list's home button never became ready");
        return false;
    }
    driver_->tapButton(list->getHomeButton());
    expectView(GAScreen::Top);
    if (!startFromTitle(nullptr)) return false;
    TitleScene* title = Driver::screenLayer<TitleScene>();
    if (!driver_->tapButton(engine::readyButton(title, "title_btn_final.png"))) {
        // If the button is missing, startFromTitle has already noted it, so just the analytics are
        // left to settle.
        checkAnalytics(-1);
        return false;
    }
    FinalModal* final = nullptr;
    if (!driver_->until(
            [&] {
                return (final = engine::firstOfType<FinalModal>(title)) && engine::isReadyButton(final->getOkButton());
            },
            kScreenPatience)) {
        fault(-1, "the title's all-clear button opened no all-clear card");
        return false;
    }
    driver_->tapButton(final->getOkButton());
    if (!driver_->until([&] { return engine::firstOfType<FinalModal>(title) == nullptr; }, kScreenPatience)) {
        fault(-1, "the all-clear card on the title did not close");
    }
    checkAnalytics(-1);
    return true;
}

// Plays the planned runs in order. Reaching a limit counts as success; a run that cannot be
// finished ends the walk, because the next one would start from an unknown screen.
bool Autoplay::walk() {
    place_ = Place::Title;
    for (const Run& run : runs_) {
        if (options_.maxRuns >= 0 && runsPlayed_ >= options_.maxRuns) return true;
        const bool winsPresent = run.kind == RunKind::Grade && !model_.presents[run.stage].count(run.grade);
        // Checked before a run that would win a present. With a limit of 5 and 5 held, a game-over
        // run is still played, but the next new grade ends the walk.
        if (winsPresent && options_.mostPresents >= 0 && model_.presentCount() >= options_.mostPresents) return true;
        if (!playRun(run)) return false;
    }
    // With nothing left to play, the title is still checked against the stored progress.
    if (runs_.empty() && !startFromTitle(nullptr)) return false;
    if (model_.isComplete() && !runs_.empty()) return goHomeAndSeeAllClear();
    return true;
}

void Autoplay::measureListFrame() {
    engine::Scene* screen = Driver::screen();
    auto* list = engine::childOfType<SelectContrioScene>(screen);
    // A visit begins when the list on screen is another one than in the frame before, so staying
    // on it does not count again.
    if (list != listDraws_.shown && list) ++listDraws_.visits;
    listDraws_.shown = list;
    // Frames with the card open are left out, since its draws would be added to those of the list.
    if (!list || engine::childOfType<ContrioDetailModal>(list)) return;
    const unsigned draws = engine::Director::getInstance()->getRenderer()->getStats().drawCalls;
    listDraws_.most = std::max(listDraws_.most, draws);
    if (listDraws_.visits == 1) listDraws_.firstVisitMost = std::max(listDraws_.firstVisitMost, draws);
}

void Autoplay::printTable(double wallSeconds) {
    std::printf("%-5s %-7s %-10s %-10s %6s %9s %8s %s\n", "stage", "endings", "over:line", "over:LIFE", "taps",
                "game s", "peak MiB", "faults");
    // Starts from the faults that belong to no stage; the loop adds those of the rows.
    int faults = static_cast<int>(walkFaults_.size()), taps = 0;
    double gameTime = 0;
    for (int id : Const::kPlayOrder) {
        const StageRow& row = rows_[id];
        std::string endings;
        for (ContrioGrade grade : kGrades) endings += row.endings.count(grade) ? upper(grade) : "-";
        auto over = [](bool exists, bool reached) { return !exists ? "none" : reached ? "yes" : "no"; };
        std::printf("%-5d %-7s %-10s %-10s %6d %9.1f %8.1f %zu\n", id, endings.c_str(),
                    over(row.hasGameOverLine, row.gameOverByLine), over(row.hasLifeOut, row.gameOverByLife), row.taps,
                    row.gameTime, double(row.peakKb) / 1024.0, row.faults.size());
        faults += static_cast<int>(row.faults.size());
        taps += row.taps;
        gameTime += row.gameTime;
    }
    std::printf("runs %d, presents %d of %d, taps %d, game time %.1f s, wall time %.2f s, faults %d\n", runsPlayed_,
                model_.presentCount(), 3 * Const::kContrioCount, taps, gameTime, wallSeconds, faults);
    std::printf("peak resident: %.1f MiB after the first run\n", double(firstRunPeakKb_) / 1024.0);
    std::printf("stage list: at most %u draws a frame over %d visits, %u on the first\n", listDraws_.most,
                listDraws_.visits, listDraws_.firstVisitMost);
    if (options_.diskFull) {
        std::printf(
            "results not stored: %d, said stored: %d; write probes %d: flush said stored %d, landed %d; file "
            "write said stored %d, landed %d\n",
            unsavedResults_, resultsSaidStored_, probes_.written, probes_.flushSaidStored, probes_.flushLanded,
            probes_.fileSaidStored, probes_.fileLanded);
    }
    for (const std::string& text : walkFaults_) std::printf("FAULT %s\n", text.c_str());
    for (int id : Const::kPlayOrder) {
        for (const std::string& text : rows_[id].faults) std::printf("FAULT stage %d: %s\n", id, text.c_str());
    }
    // Counts equal messages, so a warning that repeats is printed once with its number.
    std::map<std::string, int> warnings;
    for (const std::string& text : warnings_) ++warnings[text];
    for (const auto& [text, count] : warnings) std::printf("warning (%dx): %s\n", count, text.c_str());
}

void Autoplay::checkDrawStates() {
    const engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    if (!renderer) return;
    const std::vector<engine::DrawStateKey>& met = renderer->getDrawStatesMet();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!options_.drawStates.empty()) {
        // The lines beginning with # are written into the list itself, above one key per line in
        // the order met.
        std::string text =
            "# The draw states the game's screens use, first met first: the GL device\n"
            "# draws each ahead of time while the title shows, so the driver builds its\n"
            "# code then rather than on a frame of play. Made by\n"
            "#   contrio_autoplay --draw-states Resources/shaders/draw_states.txt\n"
            "# and checked by every walk of the autoplay.\n";
        for (const engine::DrawStateKey& key : met) text += engine::toText(key) + "\n";
        if (!files->writeStringToFile(text, options_.drawStates)) {
            walkFaults_.push_back("could not write the draw states to " + options_.drawStates);
        }
    }
    // An asset folder without the list warms nothing up.
    const std::string listed = files->getStringFromFile(AppDelegate::kDrawStatesFile);
    if (listed.empty()) return;
    const std::vector<engine::DrawStateKey> keys = engine::parseDrawStateList(listed);
    for (const engine::DrawStateKey& key : met) {
        // Checked in one direction only: a listed state that was not met is no fault, as a short
        // walk may not reach every screen.
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        walkFaults_.push_back(std::string("a draw state the game does not warm up (add it to ") +
                              AppDelegate::kDrawStatesFile + ", or remake it with --draw-states): " +
                              engine::toText(key));
    }
}

// Returns 2 if the setup failed, 1 if there were faults and 0 otherwise. A failed profile check
// does not stop the walk but still makes the result 1.
int Autoplay::run() {
    const auto started = std::chrono::steady_clock::now();
    if (!setUp()) return 2;
    bool ok = true;
    if (journal_) ok = checkProfileAgainstJournal();
    if (!options_.checkOnly) {
        // Planning needs the stored progress that the profile check put into model_.
        planRuns();
        // The return value is not used, because the exit code is taken from the faults noted on
        // the way.
        walk();
        checkAnalytics(-1);
        checkDrawStates();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!options_.checkOnly) printTable(wall);
    bool anyFault = !walkFaults_.empty();
    for (const StageRow& row : rows_) anyFault = anyFault || !row.faults.empty();
    return ok && !anyFault ? 0 : 1;
}

}  // namespace autoplay
