/*
 * Examines a stage's script without the game: checkStage() gathers faults and figures into one
 * StageReport, first from the bare data, then from a search over every state a run can reach. The
 * search follows PlayRules for LIFE and for the cards on offer, and fills the card stacks and the
 * shortest routes. Later steps read what it found, so Walker::run() has to come before the checks
 * for unreachable lines, merged lines and longest cards. A second, simpler stepper, toQuestion()
 * and answer(), plays single runs for the blind strategies and for the players who take every
 * Great card. checkBlindWins() then compares the reports of many stages, and checkPresents()
 * stands apart from the search.
 */
#include "ScriptCheck.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <tuple>

#include "Manager/PlayRules.h"

namespace ScriptCheck {

// The switch has no default, so a compiler that warns of unhandled enumerators can point at a
// newly added kind; the text after it covers a value outside the enumeration.
std::string faultName(FaultKind kind) {
    switch (kind) {
        case FaultKind::StageUnreadable: return "stage file unreadable";
        case FaultKind::StageIdMismatch: return "stage id differs from its file";
        case FaultKind::CommentIdNotPosition: return "comment id is not its position";
        case FaultKind::OptionIdNotPosition: return "option id is not its position";
        case FaultKind::NextIdOutOfRange: return "next_id out of range";
        case FaultKind::UnreachableComment: return "unreachable comment";
        case FaultKind::PlainLoop: return "plain lines loop without a question";
        case FaultKind::ClearWithoutGrade: return "clear line without a grade";
        case FaultKind::EndWithOptions: return "ending line with options";
        case FaultKind::UnobtainableItem: return "needed item never obtainable";
        case FaultKind::UnusedItem: return "item never asked for";
        case FaultKind::NoAnswerOffered: return "question with no answer on offer";
        case FaultKind::TooManyCards: return "more answers on offer than cards fit";
        case FaultKind::GradeUnreachable: return "grade unreachable";
        case FaultKind::MissingEndingText: return "missing ending text";
        case FaultKind::EmptyField: return "empty field";
        case FaultKind::MissingPresent: return "missing present";
        case FaultKind::PresentPlaceOutOfRange: return "present place out of range";
        case FaultKind::PresentPlaceShared: return "presents share a place";
        case FaultKind::TextTooLong: return "text too long";
        case FaultKind::CardOffScreen: return "answer card above the screen";
        case FaultKind::MissingGlyph: return "character missing from the font";
        case FaultKind::PictureMissing: return "picture missing";
        case FaultKind::BlindPlayerWins: return "blind player earns S too often";
    }
    return "fault";
}

// These names also open the fault texts of checkBlindWins().
std::string strategyName(BlindStrategy strategy) {
    switch (strategy) {
        case BlindStrategy::Longest: return "longest";
        case BlindStrategy::LongestSafe: return "longest-safe";
        case BlindStrategy::ItemElseLongest: return "item/longest";
        case BlindStrategy::ItemElseLongestSafe: return "item/safe";
        case BlindStrategy::ShortestSafe: return "shortest-safe";
        case BlindStrategy::ItemElseShortestSafe: return "item/shortest";
    }
    return "?";
}

std::string runEndName(RunEnd end) {
    switch (end) {
        case RunEnd::S: return "S";
        case RunEnd::A: return "A";
        case RunEnd::B: return "B";
        case RunEnd::GameOver: return "GO";
        case RunEnd::LifeOut: return "LIFE";
        case RunEnd::Endless: return "loop";
    }
    return "?";
}

namespace {

// The order matters to checkPresents(), which takes presents[0] as the one for S, presents[1] for
// A and presents[2] for B.
const ContrioGrade kGrades[] = {ContrioGrade::S, ContrioGrade::A, ContrioGrade::B};

bool isGrade(ContrioGrade grade) {
    return grade == ContrioGrade::S || grade == ContrioGrade::A || grade == ContrioGrade::B;
}

// Only for a plain line is the comment's own nextId followed; a question goes on through its
// options, and an ending goes nowhere.
bool isPlain(const Comment& comment) {
    return !comment.hasOption() && !comment.gameover && !comment.clear;
}

// A point of a run as the play scene sees it when a line is about to show.
struct State {
    // Two runs that reach the same line with the same LIFE and items have the same future, so the
    // search treats them as one. The defaulted comparison lets a state be a key of the maps and
    // the set below.
    int comment;
    int life;
    unsigned long long items;  // one bit per distinct item id of the stage
    auto operator<=>(const State&) const = default;
};

struct Step {
    // The state before and the answer that led on from it, kept per state in parent_ so that
    // routeTo() can trace a run backwards.
    State from;
    int optionId;  // -1 for a plain line's step
};

class Walker {
public:
    // Gives each distinct item a bit and sizes the tables to the script, with nothing visited or
    // offered until run(). The stage and the report are held by reference and must outlive the
    // walker.
    Walker(const Contrio& stage, StageReport& report) : stage_(stage), report_(report) {
        for (const Comment& comment : stage.comments) {
            for (const Option& option : comment.options) {
                for (const Item* item : {&option.needItem, &option.getItem}) {
                    // The mask has 64 bits, so the size test keeps the shift below within its
                    // range.
                    if (!item->isNull() && !itemBits_.count(item->id) && itemBits_.size() < 64) {
                        // The right side is evaluated before operator[] inserts the new key, so
                        // the first item gets 1 << 0, the second 1 << 1, in step with its place in
                        // items_.
                        itemBits_[item->id] = 1ull << itemBits_.size();
                        items_.push_back(*item);
                    }
                }
            }
        }
        offered_.resize(stage.comments.size());
        for (size_t c = 0; c < stage.comments.size(); ++c) {
            offered_[c].assign(stage.comments[c].options.size(), false);
        }
        visited_.assign(stage.comments.size(), false);
    }

    // Breadth-first over answers (plain lines cost nothing), so the first
    // clear of a grade taken from the queue is the shortest way to it.
    void run() {
        if (stage_.comments.empty()) return;
        push({0, PlayRules::kStartLife, 0}, 0, std::nullopt, true);
        std::set<int> stuck, crowded;
        while (!queue_.empty()) {
            State state = queue_.front();
            queue_.pop_front();
            // A state can stand in the queue twice, when a shorter way to it was found after the
            // first push; the copy taken first has the smaller distance and later ones are
            // dropped.
            if (done_.count(state)) continue;
            done_.insert(state);
            // A next_id that points outside the script ends the path here, before it is used as an
            // index; checkShape() reports it.
            if (state.comment < 0 || state.comment >= static_cast<int>(stage_.comments.size())) continue;
            visited_[state.comment] = true;
            const Comment& comment = stage_.comments[state.comment];
            int distance = distance_[state];
            // The order of these branches decides what a line with several marks counts as:
            // options come before gameover, and gameover before clear.
            if (comment.hasOption()) {
                std::vector<Option> offered = PlayRules::offeredOptions(comment, held(state));
                std::vector<int> stack;
                for (const Option& card : offered) stack.push_back(card.id);
                // Keeps each distinct set of cards this question can show; countGreatLongest()
                // later picks the fullest of them.
                report_.cardStacks[state.comment].insert(stack);
                report_.mostCards = std::max(report_.mostCards, static_cast<int>(offered.size()));
                // insert().second is true only the first time, so a question is reported once,
                // with the items of the first run that crowds it, however many states meet the
                // same trouble.
                if (offered.size() > static_cast<size_t>(kMaxCards) && crowded.insert(state.comment).second) {
                    report_.faults.push_back({FaultKind::TooManyCards, state.comment, -1,
                                              std::to_string(offered.size()) + " cards holding " + heldNames(state)});
                }
                if (offered.empty() && stuck.insert(state.comment).second) {
                    report_.faults.push_back({FaultKind::NoAnswerOffered, state.comment, -1,
                                              "every answer needs an item the run does not hold"});
                }
                for (const Option& card : offered) {
                    // Play takes the chosen card's id as the option's position.
                    if (card.id < 0 || card.id >= static_cast<int>(comment.options.size())) continue;
                    const Option& option = comment.options[card.id];
                    // Marked before LIFE is worked out: an answer that ends the run was still on
                    // offer, and must not be reported as needing an unobtainable item.
                    offered_[state.comment][card.id] = true;
                    int life = PlayRules::lifeAfter(state.life, option.value);
                    if (life <= 0) {
                        report_.lifeCanRunOut = true;
                        // States leave the queue in order of answers given, so the first one found
                        // is a shortest route. The fatal card has no state of its own and is added
                        // by hand to the route of the question before it.
                        if (!report_.lifeOutRoute.reachable) {
                            report_.lifeOutRoute = routeTo(state);
                            report_.lifeOutRoute.answers.push_back(card.id);
                            report_.lifeOutRoute.lifeLeft = 0;
                        }
                        continue;
                    }
                    // Items are only ever added, so picking up one already held leaves the mask as
                    // it was.
                    State next{option.nextId, life, state.items | bit(option.getItem)};
                    push(next, distance + 1, Step{state, card.id}, false);
                }
            } else if (comment.gameover) {
                if (!report_.gameOverRoute.reachable) report_.gameOverRoute = routeTo(state);
                continue;
            } else if (comment.clear) {
                // A clear line whose grade is not S, A or B records no route; checkShape() reports
                // it.
                if (isGrade(comment.resultKey) && !report_.routes[comment.resultKey].reachable) {
                    report_.routes[comment.resultKey] = routeTo(state);
                }
            } else {
                // A plain line asks nothing, so the distance stays the same and the next state
                // goes to the front of the queue, ahead of those one answer further on. The step
                // is kept with -1 so that the way back stays unbroken.
                push({comment.nextId, state.life, state.items}, distance, Step{state, -1}, true);
            }
        }
    }

    // Both lookups index without a range check and mean something only after run().
    bool visited(int comment) const { return visited_[comment]; }
    bool offered(int comment, int option) const { return offered_[comment][option]; }

private:
    // Gives 0 for no item and for one without a bit, so or-ing it into a mask changes nothing.
    unsigned long long bit(const Item& item) const {
        if (item.isNull()) return 0;
        auto found = itemBits_.find(item.id);
        return found == itemBits_.end() ? 0 : found->second;
    }

    std::vector<Item> held(const State& state) const {
        std::vector<Item> items;
        for (const Item& item : items_) {
            if (state.items & bit(item)) items.push_back(item);
        }
        return items;
    }

    std::string heldNames(const State& state) const {
        std::string names;
        for (const Item& item : held(state)) names += (names.empty() ? "" : ", ") + std::to_string(item.id) + " " + item.name;
        return names.empty() ? "no item" : names;
    }

    // Queues a state only when it is new or reached with fewer answers than before. Refusing equal
    // distances is also what stops a loop of plain lines: coming round, the state has the same
    // distance and is not queued again. The start has distance 0, so it never gains a parent, and
    // routeTo() ends there.
    void push(const State& state, int distance, std::optional<Step> step, bool front) {
        auto known = distance_.find(state);
        if (known != distance_.end() && known->second <= distance) return;
        distance_[state] = distance;
        if (step) parent_[state] = *step;
        if (front) {
            queue_.push_front(state);
        } else {
            queue_.push_back(state);
        }
    }

    // Follows the parents from `state` back to the start, putting each answer in front of those
    // already found, so the list reads in playing order. Plain steps carry -1 and are left out.
    // The LIFE is taken first, because `state` is overwritten on the way.
    Route routeTo(State state) const {
        Route route;
        route.reachable = true;
        route.lifeLeft = state.life;
        for (auto found = parent_.find(state); found != parent_.end(); found = parent_.find(state)) {
            if (found->second.optionId >= 0) route.answers.insert(route.answers.begin(), found->second.optionId);
            state = found->second.from;
        }
        return route;
    }

    const Contrio& stage_;
    StageReport& report_;
    std::map<int, unsigned long long> itemBits_;
    std::vector<Item> items_;  // the stage's distinct items, in bit order
    // By comment position, then option position: whether any run can be shown that card.
    std::vector<std::vector<bool>> offered_;
    std::vector<bool> visited_;
    std::deque<State> queue_;
    // The fewest answers needed to reach each state seen so far.
    std::map<State, int> distance_;
    std::map<State, Step> parent_;
    std::set<State> done_;
};

void checkShape(const Contrio& stage, StageReport& report) {
    const int count = static_cast<int>(stage.comments.size());
    auto inRange = [count](int id) { return id >= 0 && id < count; };
    for (int c = 0; c < count; ++c) {
        const Comment& comment = stage.comments[c];
        // Next ids and chosen cards are used as positions throughout, so a line whose id differs
        // from its position would be reached under another number.
        if (comment.id != c) {
            report.faults.push_back({FaultKind::CommentIdNotPosition, c, -1,
                                     "id " + std::to_string(comment.id)});
        }
        if (comment.clear && !comment.gameover && !isGrade(comment.resultKey)) {
            report.faults.push_back({FaultKind::ClearWithoutGrade, c, -1, ""});
        }
        if (comment.hasOption() && (comment.clear || comment.gameover)) {
            report.faults.push_back({FaultKind::EndWithOptions, c, -1, ""});
        }
        // The nextId of a question or an ending is never followed, so only a plain line's is held
        // to the range.
        if (isPlain(comment) && !inRange(comment.nextId)) {
            report.faults.push_back({FaultKind::NextIdOutOfRange, c, -1,
                                     "next_id " + std::to_string(comment.nextId)});
        }
        for (int k = 0; k < static_cast<int>(comment.options.size()); ++k) {
            const Option& option = comment.options[k];
            if (option.id != k) {
                report.faults.push_back({FaultKind::OptionIdNotPosition, c, k, "id " + std::to_string(option.id)});
            }
            if (!inRange(option.nextId)) {
                report.faults.push_back({FaultKind::NextIdOutOfRange, c, k,
                                         "next_id " + std::to_string(option.nextId)});
            }
        }
    }
}

// Follows each chain of plain lines; one that comes back to a line it has
// already passed never reaches a question or an ending.
void checkPlainLoops(const Contrio& stage, StageReport& report) {
    const int count = static_cast<int>(stage.comments.size());
    std::vector<bool> reported(count, false);
    for (int start = 0; start < count; ++start) {
        if (!isPlain(stage.comments[start])) continue;
        std::vector<bool> onChain(count, false);
        int at = start;
        // Stops at a question, an ending, a bad id or a line already passed on this chain.
        while (at >= 0 && at < count && isPlain(stage.comments[at]) && !onChain[at]) {
            onChain[at] = true;
            at = stage.comments[at].nextId;
        }
        // Only a start that lies on the loop itself comes back to itself. With 4 -> 5 -> 6 -> 5,
        // starting at 4 stops at 5 and reports nothing; starting at 5 returns to 5, marks 6 as
        // reported too, and gives one fault for the loop.
        if (at == start && !reported[start]) {
            int first = start;
            for (int c = stage.comments[start].nextId; c != start; c = stage.comments[c].nextId) {
                reported[c] = true;
                first = std::min(first, c);
            }
            reported[start] = true;
            report.faults.push_back({FaultKind::PlainLoop, first, -1, ""});
        }
    }
}

void checkFields(const Contrio& stage, StageReport& report) {
    // These faults concern the stage as a whole, so comment and option are -1 and the detail names
    // the field.
    for (auto [field, value] : {std::pair{"title", &stage.title}, {"name", &stage.name}, {"text", &stage.text}}) {
        if (value->empty()) report.faults.push_back({FaultKind::EmptyField, -1, -1, field});
    }
    for (ContrioGrade grade : kGrades) {
        auto found = stage.result.find(grade);
        if (found == stage.result.end() || found->second.empty()) {
            report.faults.push_back({FaultKind::MissingEndingText, -1, -1, Const::convertContrioGradeToString(grade)});
        }
    }
}

// Every line an answer leads to, directly or through plain lines, up to and
// including the next question or ending; only answers a run can choose count.
// A line is listed where such ways from different answers join.
void listMergedLines(const Contrio& stage, const Walker& walker, StageReport& report) {
    using Answer = std::pair<int, int>;
    const int count = static_cast<int>(stage.comments.size());
    std::vector<std::set<Answer>> reachedBy(count);
    // The sets each way into a line brings: an answer's own step, or the set of the plain line before.
    std::vector<std::vector<std::set<Answer>>> incoming(count);
    for (int c = 0; c < count; ++c) {
        const Comment& comment = stage.comments[c];
        for (int k = 0; k < static_cast<int>(comment.options.size()); ++k) {
            if (!walker.visited(c) || !walker.offered(c, k)) continue;
            int at = comment.options[k].nextId;
            if (at < 0 || at >= count) continue;
            incoming[at].push_back({{c, k}});
            std::set<int> passed;
            // The insert into `passed` fails on a line met before, which ends the walk in a loop
            // of plain lines.
            while (at >= 0 && at < count && passed.insert(at).second) {
                reachedBy[at].insert({c, k});
                if (!isPlain(stage.comments[at])) break;
                at = stage.comments[at].nextId;
            }
        }
    }
    for (int c = 0; c < count; ++c) {
        const Comment& comment = stage.comments[c];
        int next = comment.nextId;
        // Needs a pass of its own: the set a plain line hands on is complete only when every
        // answer above has been followed.
        if (isPlain(comment) && next >= 0 && next < count && !reachedBy[c].empty()) incoming[next].push_back(reachedBy[c]);
    }
    for (int target = 0; target < count; ++target) {
        const std::set<Answer>& answers = reachedBy[target];
        if (answers.size() < 2) continue;
        // Where one way brings every answer, they met earlier and are listed there.
        bool joins = std::none_of(incoming[target].begin(), incoming[target].end(),
                                  [&](const std::set<Answer>& way) { return way == answers; });
        if (!joins) continue;
        std::set<OptionValue> ratings;
        std::set<std::pair<OptionValue, int>> setUps;  // (rating, item handed out)
        for (auto [c, k] : answers) {
            const Option& option = stage.comments[c].options[k];
            ratings.insert(option.value);
            setUps.insert({option.value, option.getItem.id});
        }
        // Answers with the same rating and the same item may share a reply; the line is listed
        // only when they differ in one of the two.
        if (ratings.size() > 1 || setUps.size() > 1) {
            report.mergedLines.push_back({target, std::vector<Answer>(answers.begin(), answers.end())});
        }
    }
}

int textLength(const std::string& text) {
    // Characters, not bytes: UTF-8 continuation bytes do not count.
    return static_cast<int>(std::count_if(text.begin(), text.end(),
                                          [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

// The longest (or shortest) of `cards`, the lowest one of equal length,
// skipping instant game overs when `safe`; -1 when none is left.
int cardByLength(const std::vector<Option>& cards, bool safe, bool shortest) {
    int best = -1, bestLength = 0;
    for (const Option& card : cards) {
        if (safe && card.value == OptionValue::GameOver) continue;
        int length = textLength(card.text);
        // The comparisons are strict, so a later card of equal length does not replace the earlier
        // one. The test for best < 0 lets the first card in whatever its length, which the
        // shortest case needs as bestLength starts at 0.
        if (best < 0 || (shortest ? length < bestLength : length > bestLength)) {
            best = card.id;
            bestLength = length;
        }
    }
    return best;
}

// Picks a card by its look alone and returns its id. The item strategies first look among the
// cards that need or hand out an item, and there even the safe ones do not skip instant game
// overs; without such a card they choose by length like the others.
int blindChoice(const std::vector<Option>& offered, BlindStrategy strategy) {
    const bool safe = strategy != BlindStrategy::Longest && strategy != BlindStrategy::ItemElseLongest;
    const bool shortest = strategy == BlindStrategy::ShortestSafe || strategy == BlindStrategy::ItemElseShortestSafe;
    if (strategy == BlindStrategy::ItemElseLongest || strategy == BlindStrategy::ItemElseLongestSafe ||
        strategy == BlindStrategy::ItemElseShortestSafe) {
        std::vector<Option> itemCards;
        for (const Option& card : offered) {
            if (!card.needItem.isNull() || !card.getItem.isNull()) itemCards.push_back(card);
        }
        int choice = cardByLength(itemCards, false, shortest);
        if (choice >= 0) return choice;
    }
    int choice = cardByLength(offered, safe, shortest);
    // When a safe strategy is offered nothing but instant game overs, it has to take one of them,
    // so -1 is not the answer to a non-empty offer of ordinary ids.
    return choice >= 0 ? choice : cardByLength(offered, false, shortest);
}

// Where a run stands when a line is about to show; items as a sorted set.
struct RunPoint {
    // The counterpart of State for the single runs below, with item ids in place of bits, so it
    // needs no table of the stage's items.
    int comment;
    int life;
    std::set<int> items;
    bool operator==(const RunPoint&) const = default;
    // Spelled out: the web build's libc++ has no <=> for std::set.
    bool operator<(const RunPoint& other) const {
        return std::tie(comment, life, items) < std::tie(other.comment, other.life, other.items);
    }
};

std::vector<Item> heldItems(const std::set<int>& ids) {
    std::vector<Item> items;
    // Only the ids are filled in; the names stay empty.
    for (int id : ids) items.push_back(Item{id, ""});
    return items;
}

// Follows plain lines from `point` to the next question or ending; nullopt
// with `end` set when the run ends there (or never reaches a question).
std::optional<RunPoint> toQuestion(const Contrio& stage, RunPoint point, RunEnd& end) {
    const int count = static_cast<int>(stage.comments.size());
    // A chain without repeats has at most `count` plain lines, so a walk still going after that
    // many steps is in a loop and ends as Endless. A next_id out of range ends the same way.
    for (int steps = 0; steps <= count; ++steps) {
        if (point.comment < 0 || point.comment >= count) break;
        const Comment& comment = stage.comments[point.comment];
        if (comment.hasOption()) return point;
        if (comment.gameover) {
            end = RunEnd::GameOver;
            return std::nullopt;
        }
        if (comment.clear) {
            // A clear line without a proper grade counts as Endless, so it cannot pass for a win.
            end = comment.resultKey == ContrioGrade::S   ? RunEnd::S
                  : comment.resultKey == ContrioGrade::A ? RunEnd::A
                  : comment.resultKey == ContrioGrade::B ? RunEnd::B
                                                         : RunEnd::Endless;
            return std::nullopt;
        }
        point.comment = comment.nextId;
    }
    end = RunEnd::Endless;
    return std::nullopt;
}

// The point after answering `option` at `point`; nullopt with `end` set when LIFE runs out.
std::optional<RunPoint> answer(const Contrio& stage, RunPoint point, int option, RunEnd& end) {
    // Covers a card id that is no position, and the -1 of blindChoice(). The point itself must
    // stand on a question, as those from toQuestion() do.
    if (option < 0 || option >= static_cast<int>(stage.comments[point.comment].options.size())) {
        end = RunEnd::Endless;
        return std::nullopt;
    }
    const Option& chosen = stage.comments[point.comment].options[option];
    point.life = PlayRules::lifeAfter(point.life, chosen.value);
    // LIFE is settled before the item and the next line, so an answer that uses it up leads
    // nowhere.
    if (point.life <= 0) {
        end = RunEnd::LifeOut;
        return std::nullopt;
    }
    if (!chosen.getItem.isNull()) point.items.insert(chosen.getItem.id);
    point.comment = chosen.nextId;
    return point;
}

// Every ending of runs that take a Great card wherever one is offered and
// any other card where none is.
std::set<RunEnd> greatEndings(const Contrio& stage) {
    // Explores with a stack of open points; the order does not matter because only the set of
    // endings is kept.
    std::set<RunEnd> ends;
    if (stage.comments.empty()) return ends;
    std::set<RunPoint> seen;
    std::vector<RunPoint> todo{{0, PlayRules::kStartLife, {}}};
    while (!todo.empty()) {
        RunPoint from = todo.back();
        todo.pop_back();
        RunEnd end = RunEnd::Endless;
        std::optional<RunPoint> question = toQuestion(stage, from, end);
        if (!question) {
            ends.insert(end);
            continue;
        }
        // A question met again with the same LIFE and items is dropped without an ending, since
        // its cards have been followed already.
        if (!seen.insert(*question).second) continue;
        std::vector<Option> offered =
            PlayRules::offeredOptions(stage.comments[question->comment], heldItems(question->items));
        bool greatOffered = std::any_of(offered.begin(), offered.end(),
                                        [](const Option& card) { return card.value == OptionValue::Great; });
        if (offered.empty()) ends.insert(RunEnd::Endless);
        for (const Option& card : offered) {
            // Where several Great cards are on offer each is followed; where there is none, every
            // card is, so the set covers all the detours such a player can be led into.
            if (greatOffered && card.value != OptionValue::Great) continue;
            std::optional<RunPoint> next = answer(stage, *question, card.id, end);
            if (next) {
                todo.push_back(*next);
            } else {
                ends.insert(end);
            }
        }
    }
    return ends;
}

// Whether a Great card is, or ties for, the longest of each question's fullest stack.
void countGreatLongest(const Contrio& stage, StageReport& report) {
    // Relies on the stacks collected by the walker, so questions no run reaches are not counted.
    for (const auto& [c, stacks] : report.cardStacks) {
        const std::vector<int>* fullest = nullptr;
        for (const std::vector<int>& stack : stacks) {
            if (!fullest || stack.size() > fullest->size()) fullest = &stack;
        }
        if (!fullest) continue;
        int longest = 0, longestGreat = -1;
        const std::vector<Option>& options = stage.comments[c].options;
        for (int k : *fullest) {
            // Stacks hold card ids: a broken stage's id can name no position (a fault reported already).
            if (k < 0 || k >= static_cast<int>(options.size())) continue;
            const Option& option = options[k];
            longest = std::max(longest, textLength(option.text));
            if (option.value == OptionValue::Great) longestGreat = std::max(longestGreat, textLength(option.text));
        }
        // A question whose fullest stack has no Great card is left out of both figures.
        if (longestGreat < 0) continue;
        ++report.questionsWithGreat;
        // A tie counts: lengths of 12 for the Great card and 12 and 9 for the others add one here,
        // while a Great card of 11 against 12 adds only to questionsWithGreat.
        if (longestGreat == longest) ++report.greatLongest;
    }
}

}  // namespace

StageReport checkStage(const Contrio& stage) {
    StageReport report;
    report.stageId = stage.id;
    report.comments = static_cast<int>(stage.comments.size());
    std::map<int, std::string> items;
    std::set<int> needed;
    for (const Comment& comment : stage.comments) {
        if (comment.hasOption()) ++report.questions;
        for (const Option& option : comment.options) {
            if (option.value == OptionValue::GameOver) ++report.gameOverAnswers;
            // emplace keeps the first name seen for an id, so an item handed out in several places
            // counts once.
            if (!option.getItem.isNull()) items.emplace(option.getItem.id, option.getItem.name);
            if (!option.needItem.isNull()) needed.insert(option.needItem.id);
        }
    }
    report.items = static_cast<int>(items.size());
    for (const auto& [id, name] : items) {
        // Looks at the script as written, reachable or not: an item is unused when no option
        // anywhere needs it.
        if (!needed.count(id)) {
            report.faults.push_back({FaultKind::UnusedItem, -1, -1, "item " + std::to_string(id) + " " + name});
        }
    }

    checkFields(stage, report);
    checkShape(stage, report);
    checkPlainLoops(stage, report);

    Walker walker(stage, report);
    walker.run();
    for (int c = 0; c < report.comments; ++c) {
        if (!walker.visited(c)) {
            report.faults.push_back({FaultKind::UnreachableComment, c, -1, ""});
            // Without this an unreachable question would also give a fault for each of its item
            // cards.
            continue;
        }
        const Comment& comment = stage.comments[c];
        for (int k = 0; k < static_cast<int>(comment.options.size()); ++k) {
            const Item& need = comment.options[k].needItem;
            // The question can be reached, yet no run arrives there with the item in hand, either
            // because nothing hands it out or because it comes too late.
            if (!need.isNull() && !walker.offered(c, k)) {
                report.faults.push_back({FaultKind::UnobtainableItem, c, k,
                                         "item " + std::to_string(need.id) + " " + need.name});
            }
        }
    }
    listMergedLines(stage, walker, report);
    countGreatLongest(stage, report);
    // blindEnds has the same order as kBlindStrategies; checkBlindWins() pairs the two by index.
    for (size_t k = 0; k < kBlindStrategies.size(); ++k) report.blindEnds[k] = playBlind(stage, kBlindStrategies[k]);
    report.greatEnds = greatEndings(stage);
    for (ContrioGrade grade : kGrades) {
        // Read only after the walk: a grade may have its clear line in the script and still be out
        // of reach because of LIFE or items.
        if (!report.routes[grade].reachable) {
            report.faults.push_back({FaultKind::GradeUnreachable, -1, -1, Const::convertContrioGradeToString(grade)});
        }
    }
    return report;
}

// Plays one run to its end. The choice depends only on the cards on offer, so the outcome is the
// same each time and one run per strategy is enough.
RunEnd playBlind(const Contrio& stage, BlindStrategy strategy) {
    if (stage.comments.empty()) return RunEnd::Endless;
    std::set<RunPoint> asked;
    RunPoint point{0, PlayRules::kStartLife, {}};
    for (;;) {
        // Reset every round, so that stopping at a repeated question returns Endless; toQuestion()
        // and answer() overwrite it when the run really ends.
        RunEnd end = RunEnd::Endless;
        std::optional<RunPoint> question = toQuestion(stage, point, end);
        // The same question with the same LIFE and items: the choice repeats for ever.
        if (!question || !asked.insert(*question).second) return end;
        std::vector<Option> offered =
            PlayRules::offeredOptions(stage.comments[question->comment], heldItems(question->items));
        if (offered.empty()) return RunEnd::Endless;
        std::optional<RunPoint> next = answer(stage, *question, blindChoice(offered, strategy), end);
        if (!next) return end;
        point = *next;
    }
}

std::vector<Fault> checkBlindWins(const std::vector<StageReport>& reports) {
    std::vector<Fault> faults;
    for (size_t k = 0; k < kBlindStrategies.size(); ++k) {
        int wins = static_cast<int>(std::count_if(reports.begin(), reports.end(), [k](const StageReport& report) {
            return report.blindEnds[k] == RunEnd::S;
        }));
        // Exactly kMostBlindS wins are still allowed; the fault comes with one more.
        if (wins > kMostBlindS) {
            faults.push_back({FaultKind::BlindPlayerWins, -1, -1,
                              strategyName(kBlindStrategies[k]) + ": S in " + std::to_string(wins) + " of " +
                                  std::to_string(reports.size()) + " stages, at most " + std::to_string(kMostBlindS)});
        }
    }
    return faults;
}

std::vector<Fault> checkPresents(int stageId, const std::vector<Present>& presents) {
    std::vector<Fault> faults;
    std::map<int, std::string> places;
    for (size_t index = 0; index < 3; ++index) {
        std::string key = std::to_string(stageId) + Const::convertContrioGradeToString(kGrades[index]);
        // A missing entry, an empty name and an empty text are one and the same fault, and the
        // present then takes no place, so it cannot clash with another.
        if (index >= presents.size() || presents[index].name.empty() || presents[index].text.empty()) {
            faults.push_back({FaultKind::MissingPresent, -1, -1, key});
            continue;
        }
        int place = presents[index].place;
        if (place < 0 || place > 9) {
            faults.push_back({FaultKind::PresentPlaceOutOfRange, -1, -1, key + " place " + std::to_string(place)});
        } else if (places.count(place)) {
            // `places` keeps the first owner: if all three presents name place 4, the second and
            // the third are each reported against the first.
            faults.push_back({FaultKind::PresentPlaceShared, -1, -1,
                              places[place] + " and " + key + " at place " + std::to_string(place)});
        } else {
            places[place] = key;
        }
    }
    return faults;
}

}  // namespace ScriptCheck
