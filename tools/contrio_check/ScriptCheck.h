#pragma once
// Static analysis of a stage script: the faults that would hang, crash or
// dead-end a run, and which endings a player can reach, walked with the play
// scene's own rules (PlayRules: LIFE, the options on offer) and its game-over lines.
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
    CardOffScreen,         // an answer's text reaches above the screen in the card stack
    MissingGlyph,          // a character no font of the game can draw
    PictureMissing,        // a picture a text box is measured against is not there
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

// A line that answers of different ratings lead to: it has to read right
// after each of them. A note for the author, not a fault.
struct MergedLine {
    int comment = -1;
    std::vector<std::pair<int, int>> answers;  // (comment, option) positions
};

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
    std::vector<Fault> faults;
};

// Checks the script of one stage (the record as the game's loader gives it).
StageReport checkStage(const Contrio& stage);

// Checks a stage's three presents; `presents` is indexed S, A, B.
std::vector<Fault> checkPresents(int stageId, const std::vector<Present>& presents);

// Short English name of a fault kind, for reports.
std::string faultName(FaultKind kind);

}  // namespace ScriptCheck
