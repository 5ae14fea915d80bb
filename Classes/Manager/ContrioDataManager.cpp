/*
 * Reads stage files into records, vets downloaded stages and keeps the player's progress. Progress
 * lives in two places: a property list per stage with the grades earned, and key-value entries for
 * best grade, unlocks, chosen answers and the all-clear flag. When a result is recorded, the
 * property list is written first and the keys follow only if that worked. Grades that could not be
 * written wait in unsavedPresents_, where the getters still count them and later writes try them
 * again. repairProgress rebuilds the keys from the property lists.
 */
#include "Manager/ContrioDataManager.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <utility>

#include "Manager/DataDownloader.h"
#include "Manager/UserDataManager.h"
#include "Util/UtilString.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/PropertyList.h"

namespace {

constexpr const char* kSource = "Classes/Manager/ContrioDataManager";

// These formats name files and saved values, so changing one would leave progress already stored
// under the old name unfound.
std::string contrioFileName(int id) { return UtilString::format("contrio_%d.json", id); }
std::string gradeKey(int id) { return UtilString::format("contrio_grade_%d", id); }
std::string unlockKey(int id) { return UtilString::format("unlock_grade_%d", id); }
// The separators keep the three numbers apart: stage 3, comment 12, option 1 gives
// already_select_option_3_12_1.
std::string selectedOptionKey(int id, int commentId, int optionId) {
    return UtilString::format("already_select_option_%d_%d_%d", id, commentId, optionId);
}

// What a broken shape (a top value, "comments", "options" or "result" of the
// wrong kind) does: stop the program for shipped files, or report it so a
// download can be refused.
enum class ShapeFailure { Stop, Report };

// Reads stage JSON through checked accessors only. The first missing or
// mistyped key is kept as the problem; the record read so far is then void.
class StageReader {
public:
    // A null progress means the saved progress is not consulted and the record keeps its defaults.
    StageReader(std::string file, ShapeFailure shapeFailure, ContrioDataManager* progress)
        : file_(std::move(file)), shapeFailure_(shapeFailure), progress_(progress) {}

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

    Contrio readContrio(const rapidjson::Value& json) {
        if (!requireShape(json.IsObject(), "json.IsObject()")) return {};
        Contrio contrio;
        contrio.id = readInt(json, "id");
        contrio.title = readString(json, "title");
        contrio.charaId = readInt(json, "chara_id");
        contrio.name = readString(json, "name");
        contrio.age = readInt(json, "age");
        contrio.text = readString(json, "text");
        contrio.bgId = readInt(json, "bg_id");
        contrio.tableId = readInt(json, "table_id");
        // Only the integer 1 means true; any other integer is false, and a JSON boolean is
        // reported as a mistyped key.
        contrio.isTaiman = readInt(json, "is_taiman") == 1;
        // Checked before the progress lookups, so they never run with the 0 that a failed id read
        // returns.
        if (!ok()) return {};
        if (progress_) {
            contrio.bestGrade = progress_->getBestContrioGrade(contrio.id);
            contrio.unlocked = progress_->getUnlockContrio(contrio.id);
        }
        // A stage outside the play order has a negative index, which is raised to 0 here.
        contrio.orderIndex = std::max(0, Const::getOrderIndex(contrio.id));

        const rapidjson::Value* comments = UtilJson::findMember(json, "comments");
        if (!requireShape(comments && comments->IsArray(), "comments.IsArray()")) return {};
        for (const auto& element : comments->GetArray()) {
            Comment comment = readComment(element);
            if (!ok()) return {};
            // A comment with id -1 equals the empty record. It is left out without being a
            // problem, and those after it move up one position.
            if (comment.isNull()) continue;
            if (progress_) {
                for (std::size_t k = 0; k < comment.options.size(); ++k) {
                    // The key uses the option's position k, not option.id, so whoever records a
                    // choice must pass the position too.
                    comment.options[k].alreadySelected =
                        progress_->getAlreadySelectedOption(contrio.id, comment.id, static_cast<int>(k));
                }
            }
            contrio.comments.push_back(std::move(comment));
        }

        const rapidjson::Value* result = UtilJson::findMember(json, "result");
        if (!requireShape(result && result->IsObject(), "result.IsObject()")) return {};
        for (const auto& member : result->GetObject()) {
            if (!member.value.IsString()) {
                reportKey("result", "a string");
                return {};
            }
            // The first member of a grade wins; emplace keeps it.
            contrio.result.emplace(Const::convertStringToContrioGrade(member.name.GetString()),
                                   std::string(member.value.GetString(), member.value.GetStringLength()));
        }
        return contrio;
    }

    Comment readComment(const rapidjson::Value& json) {
        Comment comment;
        comment.id = readInt(json, "id");
        comment.text = readString(json, "text");
        comment.nextId = readInt(json, "next_id");
        comment.charaTalk = readInt(json, "chara_talk") == 1;
        comment.gameover = readInt(json, "gameover") == 1;
        comment.clear = readInt(json, "clear") == 1;
        // The key must be present as a string even on a line that carries no grade, otherwise the
        // whole stage is refused.
        comment.resultKey = Const::convertStringToContrioGrade(readString(json, "result_key"));
        // One check covers all the reads above: a failed read returns a placeholder and the first
        // problem stays recorded.
        if (!ok()) return {};
        const rapidjson::Value* options = UtilJson::findMember(json, "options");
        if (!requireShape(options && options->IsArray(), "options.IsArray()")) return {};
        for (const auto& element : options->GetArray()) {
            Option option = readOption(element);
            if (!ok()) return {};
            comment.options.push_back(std::move(option));
        }
        return comment;
    }

    Option readOption(const rapidjson::Value& json) {
        Option option;
        option.id = readInt(json, "id");
        option.text = readString(json, "text");
        option.value = Const::convertIntegerToOptionValue(readInt(json, "value"));
        option.nextId = readInt(json, "next_id");
        // Both item members must be objects even when no item is meant; an object without an
        // integer id stands for none.
        option.needItem = readItemMember(json, "need_item");
        option.getItem = readItemMember(json, "get_item");
        if (!ok()) return {};
        return option;
    }

    // A missing or non-integer id gives the null item and is no problem. Once there is an id, the
    // name is required: {} reads as no item, while {"id": 2} is reported for its missing name.
    Item readItem(const rapidjson::Value& json) {
        const rapidjson::Value* id = UtilJson::findMember(json, "id");
        if (!id || !id->IsInt()) return {};
        Item item;
        item.id = id->GetInt();
        item.name = readString(json, "name");
        if (!ok()) return {};
        return item;
    }

private:
    Item readItemMember(const rapidjson::Value& json, const char* key) {
        const rapidjson::Value* value = UtilJson::findMember(json, key);
        if (!value || !value->IsObject()) {
            reportKey(key, "an object");
            return {};
        }
        return readItem(*value);
    }

    // The 0 returned on failure looks like a real value, so callers must check ok() before they
    // use the record.
    int readInt(const rapidjson::Value& json, const char* key) {
        const rapidjson::Value* value = UtilJson::findMember(json, key);
        if (value && value->IsInt()) return value->GetInt();
        reportKey(key, "an integer");
        return 0;
    }

    std::string readString(const rapidjson::Value& json, const char* key) {
        const rapidjson::Value* value = UtilJson::findMember(json, key);
        // The explicit length keeps text after an embedded null character, which JSON strings may
        // contain.
        if (value && value->IsString()) return std::string(value->GetString(), value->GetStringLength());
        reportKey(key, "a string");
        return {};
    }

    void reportKey(const char* key, const char* kind) {
        // Later failures are often a consequence of the first, so only the first is kept.
        if (!ok()) return;
        problem_ = file_ + ": key \"" + key + "\" is missing or not " + kind;
    }

    // Returns whether reading may go on. In Stop mode a failure goes to failCheck; in Report mode
    // it becomes the problem text and the caller returns an empty record.
    bool requireShape(bool holds, const char* expectation) {
        if (holds) return true;
        if (shapeFailure_ == ShapeFailure::Stop) UtilJson::failCheck(expectation, kSource, file_);
        if (ok()) problem_ = file_ + ": " + expectation + " does not hold";
        return false;
    }

    std::string file_;
    ShapeFailure shapeFailure_;
    // Not owned; null when a download is vetted.
    ContrioDataManager* progress_;
    std::string problem_;
};

// A static, so the reference handed out stays valid after the call. Its null type makes
// readContrio fail at its first shape check.
const rapidjson::Value& nullValue() {
    static const rapidjson::Value value;
    return value;
}

// The stage object of a parsed file, or a null value when there is none.
const rapidjson::Value& dataOf(const rapidjson::Value& document) {
    const rapidjson::Value* data = UtilJson::findMember(document, "data");
    return data ? *data : nullValue();
}

// Shared body of the convertTo functions. Each call gets a fresh reader in Stop mode; a missing or
// mistyped key is logged and gives a default record instead of a half-filled one.
template <class Record, class Read>
Record convertLogged(ContrioDataManager* manager, const std::string& source, Read read) {
    StageReader reader(source, ShapeFailure::Stop, manager);
    Record record = read(reader);
    if (!reader.ok()) {
        engine::log("%s", reader.problem().c_str());
        return {};
    }
    return record;
}

}  // namespace

ContrioDataManager* ContrioDataManager::getInstance() {
    // Never deleted, so callbacks that capture this pointer can run at any time until the program
    // ends.
    static ContrioDataManager* instance = new ContrioDataManager();
    return instance;
}

Contrio ContrioDataManager::getContrioData(int id) {
    engine::log("getContrioData");
    const std::string fileName = getFileFullPath(contrioFileName(id));
    Contrio contrio;
    // The callback hands back the problem text, and empty text means the file was accepted. The
    // record is assigned inside it, so it may hold an empty result when reading failed; the return
    // value decides whether it counts.
    const bool read = UtilJson::readDataFile(fileName, [&](const rapidjson::Document& document, bool fromWritableFolder) {
        // Shipped stages stop on a wrong shape; outside ones are only refused.
        StageReader reader(fileName, fromWritableFolder ? ShapeFailure::Report : ShapeFailure::Stop, this);
        contrio = reader.readContrio(dataOf(document));
        return reader.problem();
    });
    return read ? contrio : Contrio{};
}

// Takes the stage object itself, not the document with its "data" wrapper.
Contrio ContrioDataManager::convertToContrio(const rapidjson::Value& json, const std::string& source) {
    return convertLogged<Contrio>(this, source, [&](StageReader& reader) { return reader.readContrio(json); });
}

Comment ContrioDataManager::convertToComment(const rapidjson::Value& json, const std::string& source) {
    return convertLogged<Comment>(this, source, [&](StageReader& reader) { return reader.readComment(json); });
}

Option ContrioDataManager::convertToOption(const rapidjson::Value& json, const std::string& source) {
    return convertLogged<Option>(this, source, [&](StageReader& reader) { return reader.readOption(json); });
}

Item ContrioDataManager::convertToItem(const rapidjson::Value& json, const std::string& source) {
    return convertLogged<Item>(this, source, [&](StageReader& reader) { return reader.readItem(json); });
}

// Both reading and storing a download go through here, so the two always agree on the name.
std::string ContrioDataManager::getFileFullPath(const std::string& name) const { return name; }

bool ContrioDataManager::isValidContrioDocument(const rapidjson::Value& document, std::string* problem) {
    // Report mode turns a wrong shape into text instead of stopping the program, and the null
    // progress keeps the check independent of what the player has saved.
    StageReader reader("downloaded stage", ShapeFailure::Report, nullptr);
    reader.readContrio(dataOf(document));
    if (problem) *problem = reader.problem();
    return reader.ok();
}

void ContrioDataManager::loadContrioData(int contrioId, const std::string& urlFormat,
                                         std::function<void()> onSuccess, std::function<void()> onFailure) {
    engine::log("loadContrioData");
    const std::string url = DataDownloader::formatAddress(urlFormat, static_cast<long long>(std::time(nullptr)));
    // The callback chooses the file name from the parsed body, or gives an empty one when the body
    // is refused.
    DataDownloader::start(
        url,
        [this, contrioId](const rapidjson::Document& document) { return downloadedFileName(document, contrioId); },
        std::move(onSuccess), std::move(onFailure));
}

// Checks run from cheap to full: an integer id, then the requested stage, then a complete read. A
// request for stage 4 answered with id 7 is refused before its comments are looked at.
std::string ContrioDataManager::downloadedFileName(const rapidjson::Document& document, int contrioId) const {
    const rapidjson::Value* data = UtilJson::findMember(document, "data");
    const rapidjson::Value* id = data ? UtilJson::findMember(*data, "id") : nullptr;
    if (!id || !id->IsInt()) {
        engine::log("data error!!");
        return {};
    }
    // Stored under its own id, another stage would replace the one that was not asked for.
    if (id->GetInt() != contrioId || Const::getOrderIndex(contrioId) < 0) {
        engine::log("downloaded stage %d for a request of stage %d", id->GetInt(), contrioId);
        engine::log("data error!!");
        return {};
    }
    // A body the reader would refuse (or stop on) never replaces a stage.
    std::string problem;
    if (!isValidContrioDocument(document, &problem)) {
        engine::log("%s", problem.c_str());
        engine::log("data error!!");
        return {};
    }
    return getFileFullPath(contrioFileName(id->GetInt()));
}

// A lower number is a better grade, and 0 is what an absent key reads as. With 3 stored and an
// unsaved grade of 2, the answer is 2.
ContrioGrade ContrioDataManager::getBestContrioGrade(int id) {
    auto stored = static_cast<ContrioGrade>(engine::KeyValueStore::getInstance()->getIntegerForKey(gradeKey(id), 0));
    // A grade this session earned but could not store counts until it is stored.
    if (auto unsaved = unsavedPresents_.find(id); unsaved != unsavedPresents_.end()) {
        for (const std::string& letter : unsaved->second) {
            const ContrioGrade earned = Const::convertStringToContrioGrade(letter);
            if (stored == ContrioGrade::None || static_cast<int>(earned) < static_cast<int>(stored)) stored = earned;
        }
    }
    return stored;
}

// Does not flush; the caller does that once after its last write.
void ContrioDataManager::writeResultKeys(int id, ContrioGrade grade, bool allClear) {
    auto* store = engine::KeyValueStore::getInstance();
    // Read straight from the store, without the unsaved grades, because this decides what the
    // store itself should hold.
    const int stored = store->getIntegerForKey(gradeKey(id), 0);
    // An equal grade is written again, which also sets the next stage's unlock key. With 2 stored,
    // a 1 or 2 writes both keys and a 3 writes neither.
    if (stored == 0 || stored >= static_cast<int>(grade)) {
        store->setIntegerForKey(gradeKey(id), static_cast<int>(grade));
        store->setBoolForKey(unlockKey(id + 1), true);
    }
    if (allClear) UserDataManager::writeIsAllClear(true);
}

// False means either that a better grade is already known, counting unsaved ones, or that the
// flush failed.
bool ContrioDataManager::setBestContrioGrade(int id, ContrioGrade grade) {
    const int stored = static_cast<int>(getBestContrioGrade(id));
    if (stored != 0 && stored < static_cast<int>(grade)) return false;
    writeResultKeys(id, grade, false);
    return engine::KeyValueStore::getInstance()->flush();
}

// Answers true for every id without reading the store, so the unlock keys written elsewhere do not
// affect it.
bool ContrioDataManager::getUnlockContrio(int /*id*/) { return true; }

void ContrioDataManager::unlockContrio(int id) {
    auto* store = engine::KeyValueStore::getInstance();
    store->setBoolForKey(unlockKey(id), true);
    store->flush();
}

void ContrioDataManager::alreadySelectedOption(int id, int commentId, int optionId) {
    // Every answer chosen is also a chance to store grades left over from a failed write.
    retryUnsavedProgress();
    auto* store = engine::KeyValueStore::getInstance();
    store->setBoolForKey(selectedOptionKey(id, commentId, optionId), true);
    store->flush();
}

bool ContrioDataManager::getAlreadySelectedOption(int id, int commentId, int optionId) {
    return engine::KeyValueStore::getInstance()->getBoolForKey(selectedOptionKey(id, commentId, optionId), false);
}

std::string ContrioDataManager::presentsFilePath(int id) const {
    return engine::FileUtils::getInstance()->getWritablePath() + UtilString::format("contrio_%d.plist", id);
}

// Adds the unsaved grades to those in the file, so the map can hold more than the disk does.
engine::ValueMap ContrioDataManager::getHasPresents(int id) {
    engine::ValueMap presents = engine::FileUtils::getInstance()->getValueMapFromFile(presentsFilePath(id));
    if (auto unsaved = unsavedPresents_.find(id); unsaved != unsavedPresents_.end()) {
        for (const std::string& letter : unsaved->second) presents[letter] = engine::Value(true);
    }
    return presents;
}

// Adds one grade to the stage's file and keeps unsavedPresents_ in step: a failed write puts the
// letter in, while a stored or already present one takes it out. Only the file is touched here;
// the keys are the caller's part.
ContrioDataManager::PresentWrite ContrioDataManager::writePresent(int id, ContrioGrade grade) {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = presentsFilePath(id);
    const std::string letter = Const::convertContrioGradeToString(grade);
    engine::ValueMap presents;
    // Tells a stage with no file yet, which simply starts empty, from a file that exists but
    // cannot be parsed.
    if (files->isFileExist(path)) {
        auto read = engine::parsePropertyListDictionary(files->getStringFromFile(path), path);
        // A damaged file is kept for inspection, never silently replaced.
        if (!read) files->setAside(path, "the grades earned cannot be read");
        // After a damaged file the map starts empty, so the new file holds just the grade being
        // written.
        presents = std::move(read).value_or(engine::ValueMap{});
    }
    auto found = presents.find(letter);
    PresentWrite outcome = PresentWrite::AlreadyStored;
    // A letter stored as false counts as not earned and is written again as true.
    if (found == presents.end() || !found->second.asBool()) {
        presents[letter] = engine::Value(true);
        outcome = files->writeValueMapToFile(presents, path) ? PresentWrite::Stored : PresentWrite::NotStored;
    }
    if (outcome == PresentWrite::NotStored) {
        engine::log("could not store the grades of stage %d", id);
        unsavedPresents_[id].insert(letter);
    } else if (auto unsaved = unsavedPresents_.find(id); unsaved != unsavedPresents_.end()) {
        unsaved->second.erase(letter);
        // Empty entries are removed so that unsavedPresents_.empty() means there is nothing left
        // to retry.
        if (unsaved->second.empty()) unsavedPresents_.erase(unsaved);
    }
    return outcome;
}

// True only when this call put the grade in the file; already stored and failed both give false.
bool ContrioDataManager::setHasPresent(int id, ContrioGrade grade) {
    return writePresent(id, grade) == PresentWrite::Stored;
}

// Goes from the end of the play order and stops at the first missing grade, so presentsOf is
// called for no more stages than needed. The caller chooses the source of the maps.
bool ContrioDataManager::isCollectionComplete(const std::function<engine::ValueMap(int stageId)>& presentsOf) {
    for (auto stageId = Const::kPlayOrder.rbegin(); stageId != Const::kPlayOrder.rend(); ++stageId) {
        const engine::ValueMap presents = presentsOf(*stageId);
        for (ContrioGrade grade : Const::getAlignmentPresents()) {
            const auto found = presents.find(Const::convertContrioGradeToString(grade));
            if (found == presents.end() || !found->second.asBool()) return false;
        }
    }
    return true;
}

bool ContrioDataManager::isCollectionComplete() {
    return isCollectionComplete([this](int id) { return getHasPresents(id); });
}

// Stores a finished stage's grade and tells what is new about it. The present goes to its file
// first, then the best grade, unlock and all-clear keys, and one flush at the end decides saved.
ContrioDataManager::ResultRecord ContrioDataManager::recordResult(int id, ContrioGrade grade) {
    retryUnsavedProgress();
    const std::string letter = Const::convertContrioGradeToString(grade);
    const auto unsaved = unsavedPresents_.find(id);
    // Must be read after the retry and before writePresent, since both change the set. Without it,
    // a grade that failed to store earlier and is earned again would be announced as new twice.
    const bool heldUnsaved = unsaved != unsavedPresents_.end() && unsaved->second.count(letter) > 0;
    const PresentWrite present = writePresent(id, grade);
    ResultRecord record;
    record.isNewPresent = present != PresentWrite::AlreadyStored && !heldUnsaved;
    // Twenty files to read: only when the answer can matter.
    const bool complete = (record.isNewPresent || !UserDataManager::isAllClear()) && isCollectionComplete();
    // A replay that brings no new present never reports all-clear, even when the collection is
    // complete.
    record.isAllClearNow = record.isNewPresent && complete;
    // The grade is now held as unsaved, and isNewPresent may still be true here although nothing
    // reached the disk.
    if (present == PresentWrite::NotStored) return record;
    // After the present, never before it: no best grade stands without its present.
    writeResultKeys(id, grade, complete && !UserDataManager::isAllClear());
    record.saved = engine::KeyValueStore::getInstance()->flush();
    return record;
}

bool ContrioDataManager::retryUnsavedProgress() {
    if (unsavedPresents_.empty()) return true;
    // A copy, because writePresent erases from unsavedPresents_ and would invalidate the
    // iteration.
    const auto held = unsavedPresents_;
    bool stored = false;
    for (const auto& [id, letters] : held) {
        for (const std::string& letter : letters) {
            const ContrioGrade grade = Const::convertStringToContrioGrade(letter);
            if (writePresent(id, grade) == PresentWrite::NotStored) continue;
            // The all-clear flag is left to a single check after the loop, so the files are not
            // read again for each grade.
            writeResultKeys(id, grade, false);
            stored = true;
        }
    }
    if (stored) {
        if (isCollectionComplete() && !UserDataManager::isAllClear()) UserDataManager::writeIsAllClear(true);
        engine::KeyValueStore::getInstance()->flush();
    }
    return unsavedPresents_.empty();
}

// Treats the grades files as the proof and makes the keys agree with them. Returns the number of
// values changed, even if the flush failed.
int ContrioDataManager::repairProgress() {
    auto* files = engine::FileUtils::getInstance();
    auto* store = engine::KeyValueStore::getInstance();
    int repaired = 0;
    std::array<engine::ValueMap, Const::kContrioCount> presents;
    // Needs stage ids to run from 0 to kContrioCount - 1, since they index the array.
    for (int id = 0; id < Const::kContrioCount; ++id) {
        presents[id] = files->getValueMapFromFile(presentsFilePath(id));
        ContrioGrade best = ContrioGrade::None;
        for (ContrioGrade grade : Const::getAlignmentPresents()) {
            const auto found = presents[id].find(Const::convertContrioGradeToString(grade));
            // The first grade found is taken as the best, so getAlignmentPresents has to list them
            // from best to worst.
            if (best == ContrioGrade::None && found != presents[id].end() && found->second.asBool()) best = grade;
        }
        // A stage without a readable file has no proof either way: its keys stay.
        if (best == ContrioGrade::None) continue;
        // Any difference is corrected, in both directions: a key of 1 beside a file that proves
        // only 2 becomes 2.
        if (store->getIntegerForKey(gradeKey(id), 0) != static_cast<int>(best)) {
            store->setIntegerForKey(gradeKey(id), static_cast<int>(best));
            ++repaired;
        }
        if (!store->getBoolForKey(unlockKey(id + 1), false)) {
            store->setBoolForKey(unlockKey(id + 1), true);
            ++repaired;
        }
    }
    // Reuses the maps read above instead of opening every file again.
    if (!UserDataManager::isAllClear() && isCollectionComplete([&presents](int id) { return presents[id]; })) {
        UserDataManager::writeIsAllClear(true);
        ++repaired;
    }
    if (repaired == 0) return 0;
    const bool stored = store->flush();
    engine::logWarning("%d progress values rebuilt from the grades files%s", repaired,
                       stored ? "" : " (not stored yet: they go again at the next write)");
    return repaired;
}

// Follows the play order, not the numeric id. Gives -1 for an id outside that order and for the
// last stage: with 20 stages, position 18 leads to 19 and position 19 to -1.
int ContrioDataManager::getNextContrioId(int id) {
    const int position = Const::getOrderIndex(id);
    if (position < 0 || position + 1 >= Const::kContrioCount) return -1;
    return Const::kPlayOrder[position + 1];
}
