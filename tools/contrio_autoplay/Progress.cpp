/*
 * Turns stored progress and run records into plain values that can be compared, and back into
 * single lines of text. readStoredProgress() collects the grade files and store keys into one
 * Progress and lists whatever it could not make sense of. applied() gives the state after a
 * finished run, which differences() can compare exactly, while departures() accepts a state in
 * which only some of the runs' writes have landed. inconsistencies() needs no reference state and
 * checks one Progress against itself. The format and parse functions must change together, because
 * each parser accepts only what its format() writes, field names and separators included.
 */
#include "Progress.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/PropertyList.h"

namespace autoplay {
namespace {

// None is left out, so loops over this list visit real grades only, and its order is the order of
// the letters in gradesText().
constexpr std::array<ContrioGrade, 3> kGrades = {ContrioGrade::S, ContrioGrade::A, ContrioGrade::B};

std::string letter(ContrioGrade grade) { return Const::convertContrioGradeToString(grade); }

// Compares the text with what letter() gives for each grade, so the two directions cannot drift
// apart. The text for None is accepted too, and callers that need a real grade must refuse None
// themselves.
std::optional<ContrioGrade> gradeOfLetter(const std::string& text) {
    for (ContrioGrade grade : {ContrioGrade::None, ContrioGrade::S, ContrioGrade::A, ContrioGrade::B}) {
        if (text == letter(grade)) return grade;
    }
    return std::nullopt;
}

std::string stageName(int stage) { return "stage " + std::to_string(stage); }

std::string answerName(const Answer& answer) {
    auto [stage, comment, option] = answer;
    return stageName(stage) + " line " + std::to_string(comment) + " answer " + std::to_string(option);
}

// Joins the letters in the order of kGrades, so equal sets give equal text: S and B together give
// "SB". An empty set becomes "-", which parseProgress() reads back as no grades.
std::string gradesText(const std::set<ContrioGrade>& grades) {
    std::string text;
    for (ContrioGrade grade : kGrades) {
        if (grades.count(grade)) text += letter(grade);
    }
    return text.empty() ? "-" : text;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so the caller's
// parser has to decide what that means.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "a.b.c;d.e.f" of answers.
std::string answersText(const std::set<Answer>& answers) {
    std::string text;
    // The set is walked in sorted order, so the same answers give the same text in whatever order
    // they were chosen.
    for (auto [stage, comment, option] : answers) {
        if (!text.empty()) text += ';';
        text += std::to_string(stage) + "." + std::to_string(comment) + "." + std::to_string(option);
    }
    return text.empty() ? "-" : text;
}

// One malformed item rejects the whole text, so a damaged line cannot pass as a shorter list of
// answers. Repeated items collapse in the set.
std::optional<std::set<Answer>> parseAnswers(const std::string& text) {
    std::set<Answer> answers;
    if (text == "-") return answers;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        int stage = 0, comment = 0, option = 0;
        char end = 0;
        // The trailing %c is there to catch leftovers: "1.2.3" fills three values and passes,
        // "1.2" fills two, and "1.2.3x" fills four, so both of those are refused.
        if (std::sscanf(item.c_str(), "%d.%d.%d%c", &stage, &comment, &option, &end) != 3) return std::nullopt;
        answers.insert({stage, comment, option});
    }
    return answers;
}

// "name=value" fields separated by blanks.
std::optional<std::string> field(const std::string& text, const std::string& name) {
    // Splitting at blanks means that a value must not contain one itself. The first word with the
    // wanted name wins, and the order of the fields does not matter.
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        // The "=" is part of the comparison, so a longer name that merely begins with the wanted
        // one does not match.
        if (word.starts_with(name + "=")) return word.substr(name.size() + 1);
    }
    return std::nullopt;
}

}  // namespace

// Adds up the set sizes, so isComplete() is right only while the sets hold nothing but S, A and B.
// The readers in this file refuse None for that reason, and applied() never inserts it.
int Progress::presentCount() const {
    int count = 0;
    for (const auto& grades : presents) count += static_cast<int>(grades.size());
    return count;
}

// Problems are added to the damage list and reading goes on, so one bad file does not hide the
// state of the other stages.
StoredProgress readStoredProgress(const std::string& writableFolder, const std::vector<Contrio>& stages) {
    StoredProgress stored;
    Progress& progress = stored.progress;
    auto* store = engine::KeyValueStore::getInstance();
    for (int id = 0; id < Const::kContrioCount; ++id) {
        const std::filesystem::path file = writableFolder + "contrio_" + std::to_string(id) + ".plist";
        // A missing file is not damage; the stage simply has no presents.
        if (std::filesystem::exists(file)) {
            const std::optional<engine::ValueMap> map =
                engine::parsePropertyListDictionary(readFile(file), file.string());
            if (!map) {
                stored.damage.push_back(file.filename().string() + " cannot be read");
            } else {
                for (const auto& [key, value] : *map) {
                    // Each key should be a grade letter with a boolean value. True means
                    // collected, false is valid but adds nothing, and anything else is damage
                    // while the remaining keys are still read.
                    const std::optional<ContrioGrade> grade = gradeOfLetter(key);
                    if (!grade || *grade == ContrioGrade::None || value.getType() != engine::Value::Type::Boolean) {
                        stored.damage.push_back(file.filename().string() + " holds \"" + key + "\"");
                    } else if (value.asBool()) {
                        progress.presents[id].insert(*grade);
                    }
                }
            }
        }
        // A missing key reads as 0, which lies inside the accepted range and so is not reported as
        // damage.
        const int best = store->getIntegerForKey("contrio_grade_" + std::to_string(id), 0);
        progress.best[id] = static_cast<ContrioGrade>(best);
        if (best < 0 || best > static_cast<int>(ContrioGrade::B)) {
            stored.damage.push_back(stageName(id) + " best grade " + std::to_string(best));
        }
    }
    // The store is asked key by key, so only answers to options that exist in the given stages can
    // be found.
    for (const Contrio& stage : stages) {
        for (size_t c = 0; c < stage.comments.size(); ++c) {
            for (size_t k = 0; k < stage.comments[c].options.size(); ++k) {
                char key[96];
                // The key uses the positions of the comment and the option, not their id fields:
                // the first option of the third comment in stage 2 is
                // "already_select_option_2_2_0". With 64-bit sizes the longest key takes 75
                // characters, so the buffer has room to spare.
                std::snprintf(key, sizeof key, "already_select_option_%d_%zu_%zu", stage.id, c, k);
                if (store->getBoolForKey(key, false)) {
                    progress.answers.insert({stage.id, static_cast<int>(c), static_cast<int>(k)});
                }
            }
        }
    }
    progress.tutorialDone = store->getBoolForKey("already_tutorial", false);
    progress.allClear = store->getBoolForKey("is_all_clear", false);

    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty listing instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(writableFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt") != std::string::npos) stored.damage.push_back(name + " was set aside as damaged");
    }
    return stored;
}

// The lower enum value is the better grade. None is handled before the numbers are compared, so
// its own number never decides, and two Nones give None.
ContrioGrade betterGrade(ContrioGrade a, ContrioGrade b) {
    if (a == ContrioGrade::None) return b;
    if (b == ContrioGrade::None) return a;
    return static_cast<int>(a) < static_cast<int>(b) ? a : b;
}

// Works on a copy and leaves `before` as it was. A game over adds only its answers. With a real
// grade, intent.stage is used as an array index and must be a valid stage, which parseIntent()
// ensures for parsed intents.
Progress applied(const Progress& before, const Intent& intent) {
    Progress after = before;
    after.answers.insert(intent.answers.begin(), intent.answers.end());
    if (intent.grade != ContrioGrade::None) {
        after.tutorialDone = true;
        // The insert has to come before isComplete(), which counts the new present. Winning a
        // present already held gives false here and leaves the all-clear flag alone.
        const bool isNew = after.presents[intent.stage].insert(intent.grade).second;
        if (isNew && after.isComplete()) after.allClear = true;
        after.best[intent.stage] = betterGrade(after.best[intent.stage], intent.grade);
    }
    return after;
}

std::vector<std::string> inconsistencies(const Progress& stored) {
    std::vector<std::string> found;
    for (int id = 0; id < Const::kContrioCount; ++id) {
        const ContrioGrade best = stored.best[id];
        // Only this direction is a fault: a stage with the A present and no best grade yet passes,
        // while best grade A without the A present is reported.
        if (best != ContrioGrade::None && !stored.presents[id].count(best)) {
            found.push_back(stageName(id) + ": best grade " + letter(best) + " stored without its present");
        }
    }
    if (stored.allClear && !stored.isComplete()) {
        found.push_back("all clear with " + std::to_string(stored.presentCount()) + " presents");
    }
    // Only the result that wins a present sets the flag: once all are won, nothing ever will.
    if (stored.isComplete() && !stored.allClear) found.push_back("all sixty presents without the all-clear flag");
    return found;
}

// The baseline is the least that must be stored, and the baseline plus all intents is the most
// that may be. If the intents add answers 1.0.2 and 1.3.0, storage may hold neither, one or both,
// but 1.4.1 is reported as never chosen.
std::vector<std::string> departures(const Progress& stored, const Progress& baseline,
                                    const std::vector<Intent>& intents) {
    std::vector<std::string> found;
    std::set<Answer> writable = baseline.answers;
    std::array<std::set<ContrioGrade>, Const::kContrioCount> reachable = baseline.presents;
    // A run with a real grade is what sets the tutorial flag, so a newly set flag is accepted only
    // if the intents include such a run.
    bool resultJournaled = false;
    for (const Intent& intent : intents) {
        writable.insert(intent.answers.begin(), intent.answers.end());
        if (intent.grade != ContrioGrade::None) {
            reachable[intent.stage].insert(intent.grade);
            resultJournaled = true;
        }
    }
    for (const Answer& answer : baseline.answers) {
        if (!stored.answers.count(answer)) found.push_back("lost: " + answerName(answer));
    }
    for (const Answer& answer : stored.answers) {
        if (!writable.count(answer)) found.push_back("never chosen: " + answerName(answer));
    }
    for (int id = 0; id < Const::kContrioCount; ++id) {
        for (ContrioGrade grade : baseline.presents[id]) {
            if (!stored.presents[id].count(grade)) {
                found.push_back("lost: " + stageName(id) + " present " + letter(grade));
            }
        }
        for (ContrioGrade grade : stored.presents[id]) {
            if (!reachable[id].count(grade)) {
                found.push_back("never won: " + stageName(id) + " present " + letter(grade));
            }
        }
        // The best grade moves only to a better one, and only to a grade some run reached.
        const ContrioGrade best = stored.best[id];
        if (best != baseline.best[id]) {
            // A changed best grade must win against the old one. With A in the baseline, a stored
            // B or None loses and is reported as lost; a stored S wins, and then needs S among the
            // presents held or won.
            if (betterGrade(best, baseline.best[id]) != best) {
                found.push_back("lost: " + stageName(id) + " best grade " + letter(baseline.best[id]) + " became " +
                                letter(best));
            } else if (!reachable[id].count(best)) {
                found.push_back("never won: " + stageName(id) + " best grade " + letter(best));
            }
        }
    }
    if (baseline.tutorialDone && !stored.tutorialDone) found.push_back("lost: the tutorial flag");
    if (!baseline.tutorialDone && stored.tutorialDone && !resultJournaled) {
        found.push_back("the tutorial flag without a result");
    }
    // A newly set all-clear flag is not judged here; inconsistencies() compares it with the number
    // of presents.
    if (baseline.allClear && !stored.allClear) found.push_back("lost: the all-clear flag");
    return found;
}

// Unlike departures(), this accepts no half-written state. Answers are checked in both directions,
// so missing and surplus ones get separate messages.
std::vector<std::string> differences(const Progress& stored, const Progress& expected) {
    std::vector<std::string> found;
    for (int id = 0; id < Const::kContrioCount; ++id) {
        if (stored.presents[id] != expected.presents[id]) {
            found.push_back(stageName(id) + ": grade file holds " + gradesText(stored.presents[id]) + ", expected " +
                            gradesText(expected.presents[id]));
        }
        if (stored.best[id] != expected.best[id]) {
            found.push_back(stageName(id) + ": best grade key holds " + letter(stored.best[id]) + ", expected " +
                            letter(expected.best[id]));
        }
    }
    for (const Answer& answer : expected.answers) {
        if (!stored.answers.count(answer)) found.push_back("answer key missing: " + answerName(answer));
    }
    for (const Answer& answer : stored.answers) {
        if (!expected.answers.count(answer)) found.push_back("answer key never chosen: " + answerName(answer));
    }
    if (stored.tutorialDone != expected.tutorialDone) {
        found.push_back(std::string("\"already_tutorial\" is ") + (stored.tutorialDone ? "true" : "false"));
    }
    if (stored.allClear != expected.allClear) {
        found.push_back(std::string("\"is_all_clear\" is ") + (stored.allClear ? "true" : "false"));
    }
    return found;
}

// Writes five fields separated by blanks, with one entry per stage in the first two. A present
// list for three stages could read "p=SA,-,B".
std::string format(const Progress& progress) {
    std::string presents, best;
    for (int id = 0; id < Const::kContrioCount; ++id) {
        presents += (id ? "," : "") + gradesText(progress.presents[id]);
        best += (id ? "," : "") + letter(progress.best[id]);
    }
    return "p=" + presents + " b=" + best + " a=" + answersText(progress.answers) +
           " t=" + (progress.tutorialDone ? "1" : "0") + " c=" + (progress.allClear ? "1" : "0");
}

// All five fields must be there, and any unreadable part rejects the whole line, so the caller
// never gets a half-filled Progress.
std::optional<Progress> parseProgress(const std::string& text) {
    const auto presents = field(text, "p"), best = field(text, "b"), answers = field(text, "a");
    const auto tutorial = field(text, "t"), allClear = field(text, "c");
    if (!presents || !best || !answers || !tutorial || !allClear) return std::nullopt;
    Progress progress;
    std::istringstream presentsIn(*presents), bestIn(*best);
    std::string item;
    for (int id = 0; id < Const::kContrioCount; ++id) {
        // A list with fewer entries than there are stages is refused here instead of leaving the
        // last stages empty.
        if (!std::getline(presentsIn, item, ',')) return std::nullopt;
        if (item != "-") {
            // Reads one character per grade, which works only while each grade's text is a single
            // character.
            for (char c : item) {
                const auto grade = gradeOfLetter(std::string(1, c));
                if (!grade || *grade == ContrioGrade::None) return std::nullopt;
                progress.presents[id].insert(*grade);
            }
        }
        if (!std::getline(bestIn, item, ',')) return std::nullopt;
        // None is valid here, unlike in the present list, because a stage may have no best grade
        // yet.
        const auto grade = gradeOfLetter(item);
        if (!grade) return std::nullopt;
        progress.best[id] = *grade;
    }
    auto parsed = parseAnswers(*answers);
    if (!parsed) return std::nullopt;
    progress.answers = std::move(*parsed);
    progress.tutorialDone = *tutorial == "1";
    progress.allClear = *allClear == "1";
    return progress;
}

std::string format(const Intent& intent) {
    return "s=" + std::to_string(intent.stage) + " g=" + letter(intent.grade) + " a=" + answersText(intent.answers);
}

std::optional<Intent> parseIntent(const std::string& text) {
    const auto stage = field(text, "s"), grade = field(text, "g"), answers = field(text, "a");
    if (!stage || !grade || !answers) return std::nullopt;
    Intent intent;
    char* end = nullptr;
    intent.stage = static_cast<int>(std::strtol(stage->c_str(), &end, 10));
    const auto parsedGrade = gradeOfLetter(*grade);
    auto parsedAnswers = parseAnswers(*answers);
    // The stage must be in range even for a game over, since applied() and departures() index
    // arrays with it. Text after the number, as in "3x", leaves `end` short of the terminator and
    // is refused.
    if (*end != '\0' || intent.stage < 0 || intent.stage >= Const::kContrioCount || !parsedGrade || !parsedAnswers) {
        return std::nullopt;
    }
    intent.grade = *parsedGrade;
    intent.answers = std::move(*parsedAnswers);
    return intent;
}

}  // namespace autoplay
