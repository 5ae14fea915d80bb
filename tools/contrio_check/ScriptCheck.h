#pragma once
// Static analysis of a stage script: the faults that would hang, crash or
// dead-end a run, and which endings a player can reach, walked with the play
// scene's own rules (PlayRules: LIFE, the options on offer) and its game-over lines.
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Manager/Contrio.h"
#include "Manager/Present.h"

namespace ScriptCheck {

// The answer modal has room for four cards: a fifth one's centre lies above the screen.
constexpr int kMaxCards = 4;

enum class FaultKind {
    StageUnreadable,       // the stage file is missing, empty or not a complete stage
    StageIdMismatch,       // the file of stage n holds another id
    CommentIdNotPosition,  // a comment's id differs from its position (answer history keys use it)
    OptionIdNotPosition,   // play looks the chosen option up by its id as a position
    NextIdOutOfRange,      // a plain line or an answer points past the comments
    UnreachableComment,    // no run can show this line
    PlainLoop,             // plain lines that lead back to themselves: the run never ends
    ClearWithoutGrade,     // a clear line whose result_key is not s, a or b
    EndWithOptions,        // a clear or game-over line that also asks: play shows the question and never ends
    UnobtainableItem,      // an answer needing an item no earlier answer on any path gives
    UnusedItem,            // an item handed out that no answer asks for
    NoAnswerOffered,       // a question reached with every answer locked: the run is stuck
    TooManyCards,          // a question that can offer more than kMaxCards answers
    GradeUnreachable,      // S, A or B cannot be earned
    MissingEndingText,     // no ending text for S, A or B
    EmptyField,            // title, name or description is empty
    MissingPresent,        // no catalogue entry for a stage and grade
    PresentPlaceOutOfRange,  // a prop place outside 0..9
    PresentPlaceShared,    // two presents of a stage stand on the same place
    TextTooLong,           // a text overflows the box the game shows it in
    CardOffScreen,         // a card of the stack reaches above the screen (its footprint with it)
    MissingGlyph,          // a character no font of the game can draw
    PictureMissing,        // a picture a text box is measured against is not there
    BlindPlayerWins,       // a player who ignores what the cards say earns S in too many stages
};

// One fault; comment and option are positions, -1 when not about one.
struct Fault {
    FaultKind kind;
    int comment = -1;
    int option = -1;
    std::string message;
};

// The shortest way to one grade: the option ids chosen in order, and LIFE left.
struct Route {
    bool reachable = false;
    std::vector<int> answers;
    int lifeLeft = 0;
};

// A line where the ways on from several answers meet, directly or through
// plain bridge lines: answers of different ratings, or of one rating that
// hand out different items. It has to read right after each of them. A note
// for the author, not a fault.
struct MergedLine {
    int comment = -1;
    std::vector<std::pair<int, int>> answers;  // (comment, option) positions
};

// Players who pick by the look of a card, never by what it says: the longest
// card (ties go to the lowest); the longest that is not an instant game over;
// a card that needs or hands out an item whenever one is on offer (the
// longest of them), else the longest, or else the longest that is not an
// instant game over; and the same two safe ones going by the shortest card.
enum class BlindStrategy {
    Longest,
    LongestSafe,
    ItemElseLongest,
    ItemElseLongestSafe,
    ShortestSafe,
    ItemElseShortestSafe,
};
constexpr std::array<BlindStrategy, 6> kBlindStrategies = {
    BlindStrategy::Longest,         BlindStrategy::LongestSafe,  BlindStrategy::ItemElseLongest,
    BlindStrategy::ItemElseLongestSafe, BlindStrategy::ShortestSafe, BlindStrategy::ItemElseShortestSafe};
// A stage set where a blind player wins everywhere rewards length, not reading.
constexpr int kMostBlindS = 5;

// How a run ends: a grade, a game-over line, an empty gauge, or never
// (a question comes back with the same LIFE and items, or offers nothing).
enum class RunEnd { Endless, S, A, B, GameOver, LifeOut };

struct StageReport {
    int stageId = -1;
    int comments = 0;
    int questions = 0;        // comments with options
    int items = 0;            // distinct items handed out
    int gameOverAnswers = 0;  // answers rated GameOver
    bool lifeCanRunOut = false;  // some run ends because LIFE reached 0
    int mostCards = 0;        // the most answers any question can offer
    std::map<ContrioGrade, Route> routes;  // S, A, B
    Route gameOverRoute;  // the shortest way to a game-over line
    Route lifeOutRoute;   // the shortest way to an empty gauge; its last answer empties it
    // Per question, every list of option ids it can offer, in card order (lowest first).
    std::map<int, std::set<std::vector<int>>> cardStacks;
    std::vector<MergedLine> mergedLines;
    std::array<RunEnd, kBlindStrategies.size()> blindEnds{};  // in the order of kBlindStrategies
    std::set<RunEnd> greatEnds;  // endings of runs that take a Great card wherever one is offered
    int questionsWithGreat = 0;  // questions whose fullest stack holds a Great card
    int greatLongest = 0;        // ... where a Great card is (or ties for) the longest card
    std::vector<Fault> faults;
};

// Checks the script of one stage (the record as the game's loader gives it).
StageReport checkStage(const Contrio& stage);

// The ending a blind player of `strategy` reaches on a first run of `stage`.
RunEnd playBlind(const Contrio& stage, BlindStrategy strategy);

// One fault per strategy that earns S in more than kMostBlindS of `reports`.
std::vector<Fault> checkBlindWins(const std::vector<StageReport>& reports);

// Checks a stage's three presents; `presents` is indexed S, A, B.
std::vector<Fault> checkPresents(int stageId, const std::vector<Present>& presents);

// Short English name of a fault kind, for reports.
std::string faultName(FaultKind kind);

// Short names for the checker's table.
std::string strategyName(BlindStrategy strategy);
std::string runEndName(RunEnd end);

}  // namespace ScriptCheck
