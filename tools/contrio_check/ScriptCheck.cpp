/*
 * Checks a stage script for mistakes by examining its structure and then playing through every
 * state a run can reach. checkStage() first runs the static checks on fields, ids and plain loops,
 * then lets a Walker search the stage with the rules from PlayRules. The search writes routes,
 * card stacks and faults into the shared StageReport and remembers which lines and answers came
 * up. Those marks are complete only after run(), so the checks for unreachable lines, unobtainable
 * items and merged lines come last. checkPresents() stands apart and looks only at a stage's
 * present list.
 */
#include "ScriptCheck.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <tuple>

#include "Util/PlayRules.h"

namespace ScriptCheck {

// The switch has no default, so a compiler that checks enum switches can point out a kind without
// a text. The last return serves values outside the enum.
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
        case FaultKind::CardOffScreen: return "answer card text above the screen";
        case FaultKind::MissingGlyph: return "character missing from the font";
        case FaultKind::PictureMissing: return "picture missing";
    }
    return "fault";
}

namespace {

// The order matters: checkPresents() takes the first present as that of S, the second as A and the
// third as B.
const ContrioGrade kGrades[] = {ContrioGrade::S, ContrioGrade::A, ContrioGrade::B};

bool isGrade(ContrioGrade grade) {
    return grade == ContrioGrade::S || grade == ContrioGrade::A || grade == ContrioGrade::B;
}

// A plain line offers no choice and ends nothing; play moves straight to its nextId. It is the
// only kind of line whose own nextId the walk follows.
bool isPlain(const Comment& comment) {
    return !comment.hasOption() && !comment.gameover && !comment.clear;
}

// A point of a run as the play scene sees it when a line is about to show.
struct State {
    int comment;
    int life;
    unsigned long long items;  // one bit per distinct item id of the stage
    // The ordering lets a State be a key in the maps and sets of the Walker. Runs that meet at the
    // same line with the same life and items are one state and are explored once.
    auto operator<=>(const State&) const = default;
};

// How a state was reached: the state before it and the answer given there. routeTo() follows these
// links backwards.
struct Step {
    State from;
    int optionId;  // -1 for a plain line's step
};

// Searches one stage and fills in the report on the way. It keeps references to both, so they must
// outlive it, and visited() and offered() mean something only after run().
class Walker {
public:
    Walker(const Contrio& stage, StageReport& report) : stage_(stage), report_(report) {
        for (const Comment& comment : stage.comments) {
            for (const Option& option : comment.options) {
                for (const Item* item : {&option.needItem, &option.getItem}) {
                    // The mask has 64 bits, so only the first 64 distinct items get one. Items
                    // that answers need are listed as well as items they give.
                    if (!item->isNull() && !itemBits_.count(item->id) && itemBits_.size() < 64) {
                        // The right side is evaluated before the new entry is made, so size() is
                        // still the old count: the first item gets 1, the second 2, the third 4.
                        // Adding to items_ at the same moment keeps that list in bit order.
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
        // The start has no step behind it, which is where routeTo() stops.
        push({0, PlayRules::kStartLife, 0}, 0, std::nullopt, true);
        // Many states can share a line, so these sets limit each of the two faults to one report
        // per line.
        std::set<int> stuck, crowded;
        while (!queue_.empty()) {
            State state = queue_.front();
            queue_.pop_front();
            // A state can be queued again when a shorter way to it turns up. The first copy taken
            // out has the shortest distance, and later copies are dropped here.
            if (done_.count(state)) continue;
            done_.insert(state);
            // A next id outside the script ends this path quietly, because checkShape() reports
            // it.
            if (state.comment < 0 || state.comment >= static_cast<int>(stage_.comments.size())) continue;
            visited_[state.comment] = true;
            const Comment& comment = stage_.comments[state.comment];
            int distance = distance_[state];
            if (comment.hasOption()) {
                std::vector<Option> offered = PlayRules::offeredOptions(comment, held(state));
                // Keeps the card ids in the order offered. Since the report holds a set, the same
                // stack seen in many states is stored once.
                std::vector<int> stack;
                for (const Option& card : offered) stack.push_back(card.id);
                report_.cardStacks[state.comment].insert(stack);
                report_.mostCards = std::max(report_.mostCards, static_cast<int>(offered.size()));
                // The insert runs only when there are too many cards, so the fault names the items
                // held in the first state where that happens.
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
                    offered_[state.comment][card.id] = true;
                    int life = PlayRules::lifeAfter(state.life, option.value);
                    // An answer that uses up the last life ends the run, so its next line is not
                    // followed. States come in order of distance, so the first such route has the
                    // fewest answers; routeTo() stops at the question, and the fatal answer is
                    // added afterwards.
                    if (life <= 0) {
                        report_.lifeCanRunOut = true;
                        if (!report_.lifeOutRoute.reachable) {
                            report_.lifeOutRoute = routeTo(state);
                            report_.lifeOutRoute.answers.push_back(card.id);
                            report_.lifeOutRoute.lifeLeft = 0;
                        }
                        continue;
                    }
                    // Items are only ever added: choosing an answer that needs an item does not
                    // use it up, and getting one twice changes nothing.
                    State next{option.nextId, life, state.items | bit(option.getItem)};
                    push(next, distance + 1, Step{state, card.id}, false);
                }
            } else if (comment.gameover) {
                if (!report_.gameOverRoute.reachable) report_.gameOverRoute = routeTo(state);
                continue;
            } else if (comment.clear) {
                // The first arrival is the shortest, so later ones must not replace it. A clear
                // line without a real grade gets no route; checkShape() reports it.
                if (isGrade(comment.resultKey) && !report_.routes[comment.resultKey].reachable) {
                    report_.routes[comment.resultKey] = routeTo(state);
                }
            } else {
                // Goes to the front of the queue with the same distance, because no answer was
                // given. At the back it would be handled after states that cost one answer more,
                // and the order by distance would break.
                push({comment.nextId, state.life, state.items}, distance, Step{state, -1}, true);
            }
        }
    }

    bool visited(int comment) const { return visited_[comment]; }
    bool offered(int comment, int option) const { return offered_[comment][option]; }

private:
    // An absent item gives 0, which leaves the mask unchanged when added.
    unsigned long long bit(const Item& item) const {
        if (item.isNull()) return 0;
        auto found = itemBits_.find(item.id);
        return found == itemBits_.end() ? 0 : found->second;
    }

    // Turns the mask back into the list of items that PlayRules expects.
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

    // Accepts a state only if it is new or now closer, so among equally short ways the first found
    // stays. The start is known at distance 0 and can never gain a parent, and that keeps the
    // links free of circles.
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

    Route routeTo(State state) const {
        Route route;
        route.reachable = true;
        route.lifeLeft = state.life;
        for (auto found = parent_.find(state); found != parent_.end(); found = parent_.find(state)) {
            // Going backwards and inserting at the front puts the answers in playing order. A run
            // that answers 2, passes a plain line and answers 0 is met as 0, -1, 2 and comes out
            // as 2, 0.
            if (found->second.optionId >= 0) route.answers.insert(route.answers.begin(), found->second.optionId);
            state = found->second.from;
        }
        return route;
    }

    const Contrio& stage_;
    StageReport& report_;
    std::map<int, unsigned long long> itemBits_;
    std::vector<Item> items_;  // the stage's distinct items, in bit order
    std::vector<std::vector<bool>> offered_;
    std::vector<bool> visited_;
    std::deque<State> queue_;
    std::map<State, int> distance_;
    std::map<State, Step> parent_;
    std::set<State> done_;
};

// The walk finds lines and answers by position, so ids that differ from their positions would lead
// it, and the routes it reports, to the wrong place.
void checkShape(const Contrio& stage, StageReport& report) {
    const int count = static_cast<int>(stage.comments.size());
    auto inRange = [count](int id) { return id >= 0 && id < count; };
    for (int c = 0; c < count; ++c) {
        const Comment& comment = stage.comments[c];
        if (comment.id != c) {
            report.faults.push_back({FaultKind::CommentIdNotPosition, c, -1,
                                     "id " + std::to_string(comment.id)});
        }
        if (comment.clear && !comment.gameover && !isGrade(comment.resultKey)) {
            report.faults.push_back({FaultKind::ClearWithoutGrade, c, -1, ""});
        }
        // The walk looks for options first, so it treats such a line as a question and never as an
        // ending.
        if (comment.hasOption() && (comment.clear || comment.gameover)) {
            report.faults.push_back({FaultKind::EndWithOptions, c, -1, ""});
        }
        // Only plain lines are tested, since a question continues through the nextId of its
        // options and an ending does not continue.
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
        // Stops at a question, an ending, an id outside the script, or a line already passed on
        // this chain.
        while (at >= 0 && at < count && isPlain(stage.comments[at]) && !onChain[at]) {
            onChain[at] = true;
            at = stage.comments[at].nextId;
        }
        // Only a start that lies on the loop itself counts. With 1 leading to 4, 4 to 6 and 6 back
        // to 4, the chain from 1 stops at 4 and reports nothing; the chain from 4 returns to 4 and
        // is reported, and marking 6 avoids a second fault for the same loop.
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

// These faults belong to the stage as a whole, so line and option are both -1 and the detail names
// the field or grade.
void checkFields(const Contrio& stage, StageReport& report) {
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

// Lines that answers of different ratings lead to, counting only answers a run can choose.
void listMergedLines(const Contrio& stage, const Walker& walker, StageReport& report) {
    // Maps each target line to the answers that lead there, each as a pair of line and option
    // position.
    std::map<int, std::vector<std::pair<int, int>>> arrivals;
    for (int c = 0; c < static_cast<int>(stage.comments.size()); ++c) {
        const Comment& comment = stage.comments[c];
        for (int k = 0; k < static_cast<int>(comment.options.size()); ++k) {
            if (walker.visited(c) && walker.offered(c, k)) arrivals[comment.options[k].nextId].push_back({c, k});
        }
    }
    for (const auto& [target, answers] : arrivals) {
        std::set<OptionValue> ratings;
        for (auto [c, k] : answers) ratings.insert(stage.comments[c].options[k].value);
        // Two answers with the same rating that share a next line are not listed; two with
        // different ratings are, along with all other answers arriving there. The result is
        // information in the report and not a fault.
        if (ratings.size() > 1) report.mergedLines.push_back({target, answers});
    }
}

}  // namespace

// Runs every check even when an earlier one has found faults, so one call gives the full list for
// the stage.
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
            // Counts the items that some answer gives; for a repeated id the first name is kept.
            // An item that is needed but never given is not counted here and shows up after the
            // walk as unobtainable.
            if (!option.getItem.isNull()) items.emplace(option.getItem.id, option.getItem.name);
            if (!option.needItem.isNull()) needed.insert(option.needItem.id);
        }
    }
    report.items = static_cast<int>(items.size());
    for (const auto& [id, name] : items) {
        if (!needed.count(id)) {
            report.faults.push_back({FaultKind::UnusedItem, -1, -1, "item " + std::to_string(id) + " " + name});
        }
    }

    checkFields(stage, report);
    checkShape(stage, report);
    checkPlainLoops(stage, report);

    Walker walker(stage, report);
    // Has to finish before the loops below, which read what the walk marked.
    walker.run();
    for (int c = 0; c < report.comments; ++c) {
        if (!walker.visited(c)) {
            report.faults.push_back({FaultKind::UnreachableComment, c, -1, ""});
            // The options of a line no run reaches are skipped, since they were never offered and
            // would only add faults with the same cause.
            continue;
        }
        const Comment& comment = stage.comments[c];
        for (int k = 0; k < static_cast<int>(comment.options.size()); ++k) {
            const Item& need = comment.options[k].needItem;
            // The line was reached but this answer never came up, so no run arrives there holding
            // the needed item. Answers that need nothing are not tested.
            if (!need.isNull() && !walker.offered(c, k)) {
                report.faults.push_back({FaultKind::UnobtainableItem, c, k,
                                         "item " + std::to_string(need.id) + " " + need.name});
            }
        }
    }
    listMergedLines(stage, walker, report);
    for (ContrioGrade grade : kGrades) {
        // The lookup creates an entry for a grade without a route, so the finished report has one
        // for each of the three grades.
        if (!report.routes[grade].reachable) {
            report.faults.push_back({FaultKind::GradeUnreachable, -1, -1, Const::convertContrioGradeToString(grade)});
        }
    }
    return report;
}

std::vector<Fault> checkPresents(int stageId, const std::vector<Present>& presents) {
    std::vector<Fault> faults;
    std::map<int, std::string> places;
    for (size_t index = 0; index < 3; ++index) {
        std::string key = std::to_string(stageId) + Const::convertContrioGradeToString(kGrades[index]);
        // The index is tested first, so a list with fewer than three presents gives one fault for
        // each that is lacking and is never read past its end.
        if (index >= presents.size() || presents[index].name.empty() || presents[index].text.empty()) {
            faults.push_back({FaultKind::MissingPresent, -1, -1, key});
            continue;
        }
        int place = presents[index].place;
        if (place < 0 || place > 9) {
            faults.push_back({FaultKind::PresentPlaceOutOfRange, -1, -1, key + " place " + std::to_string(place)});
        } else if (places.count(place)) {
            faults.push_back({FaultKind::PresentPlaceShared, -1, -1,
                              places[place] + " and " + key + " at place " + std::to_string(place)});
        } else {
            places[place] = key;
        }
    }
    return faults;
}

}  // namespace ScriptCheck
