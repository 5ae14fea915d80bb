#pragma once
// The stages: reading the stage files into records, downloading new ones for
// the developer downloader, and the player's progress in each stage (best
// grade, grades earned, answers chosen). Created on first use, never destroyed.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "Manager/Contrio.h"
#include "Util/UtilJson.h"
#include "engine/base/Value.h"

class ContrioDataManager {
public:
    static ContrioDataManager* getInstance();

    // Stage reading -------------------------------------------------------------
    // Reads "contrio_<id>.json" anew; the empty record (id -1) when the file is
    // missing, empty, not JSON or lacks a key the record needs. A file in the
    // writable folder that the reader refuses is set aside for the shipped one.
    Contrio getContrioData(int id);
    // A stage object with its progress filled in (best grade, unlock, order
    // position, answers chosen). `source` names the data in log lines.
    Contrio convertToContrio(const rapidjson::Value& json, const std::string& source = "stage data");
    Comment convertToComment(const rapidjson::Value& json, const std::string& source = "stage data");
    Option convertToOption(const rapidjson::Value& json, const std::string& source = "stage data");
    // An item object: the null item unless "id" is an integer.
    Item convertToItem(const rapidjson::Value& json, const std::string& source = "stage data");
    // The name a stage file is read and written under: `name` itself.
    std::string getFileFullPath(const std::string& name) const;
    void useLocalData(bool useLocal) { useLocalData_ = useLocal; }
    // Downloads the file of stage `contrioId`; `urlFormat` may hold one integer
    // conversion that receives the time in seconds. Exactly one callback runs
    // later, on the main thread: onSuccess once the file is stored, onFailure
    // otherwise (a body for another stage included).
    void loadContrioData(int contrioId, const std::string& urlFormat, std::function<void()> onSuccess,
                         std::function<void()> onFailure);
    // The check a downloaded body for stage `contrioId` passes before it
    // replaces that stage: the file name to store it under, or "" (with
    // "data error!!") to refuse it, also when it is another stage or no stage
    // of the game (an id outside 0 to 19).
    std::string downloadedFileName(const rapidjson::Document& document, int contrioId) const;
    // Whether `document` is a complete stage file ("data" with every key of
    // the record); otherwise false with the first problem in `problem`.
    static bool isValidContrioDocument(const rapidjson::Value& document, std::string* problem);

    // Progress -------------------------------------------------------------------
    // Best grade stored under "contrio_grade_<id>"; None when absent.
    ContrioGrade getBestContrioGrade(int id);
    // Stores `grade` unless a strictly better one is stored, then unlocks id + 1;
    // true when it stored.
    bool setBestContrioGrade(int id, ContrioGrade grade);
    // Every stage is playable from the first launch.
    bool getUnlockContrio(int id);
    void unlockContrio(int id);
    // Records that option `optionId` of comment `commentId` was chosen in stage `id`.
    void alreadySelectedOption(int id, int commentId, int optionId);
    bool getAlreadySelectedOption(int id, int commentId, int optionId);
    // The grades earned in stage `id` ("s"/"a"/"b" -> true), those this session
    // could not store included; empty when none yet.
    engine::ValueMap getHasPresents(int id);
    // Marks `grade` earned in stage `id` in its grades file; true only when
    // this call stored it there for the first time. A damaged grades file is
    // set aside before the new one is written; a write that fails is held in
    // memory and tried again at the next chance.
    bool setHasPresent(int id, ContrioGrade grade);
    // The stage after `id` in the play order, or -1.
    int getNextContrioId(int id);

    // What a cleared run leaves in the records.
    struct ResultRecord {
        bool isNewPresent = false;   // the grade's present is the player's for the first time
        bool isAllClearNow = false;  // and with it the whole collection
        bool saved = false;          // all of it is in storage
    };
    // Records a cleared run: the grade's present in the stage's grades file,
    // then in one commit of the store the best grade, the next stage's unlock
    // and, once every present is collected, "is_all_clear". A kill between the
    // two leaves the present, from which repairProgress() rebuilds the rest.
    // What cannot be stored stays in memory for the session and is written
    // again at the next chance (the next answer or result).
    ResultRecord recordResult(int id, ContrioGrade grade);
    // Writes again what this session could not store; true when nothing is left unstored.
    bool retryUnsavedProgress();
    // Brings the store in line with the grades files, the player's proof: the
    // best grade of every stage with a readable file becomes the best grade
    // earned, the next stage is unlocked, and the all-clear flag is set once
    // all sixty presents are there. Run at every launch; the number of values it rebuilt.
    int repairProgress();
    // True when every grade S, A, B of every stage holds its present, checking
    // the play order from its last stage to its first and stopping at the first
    // gap; `presentsOf` gives a stage's grades-earned dictionary.
    static bool isCollectionComplete(const std::function<engine::ValueMap(int stageId)>& presentsOf);

private:
    ContrioDataManager() = default;
    std::string presentsFilePath(int id) const;
    enum class PresentWrite { AlreadyStored, Stored, NotStored };
    PresentWrite writePresent(int id, ContrioGrade grade);
    // The best grade, the unlock of id + 1 and, when `allClear`, the flag,
    // left in the store's open transaction for the caller's flush.
    void writeResultKeys(int id, ContrioGrade grade, bool allClear);
    bool isCollectionComplete();

    bool useLocalData_ = false;
    // Grade letters per stage whose present this session could not store.
    std::map<int, std::set<std::string>> unsavedPresents_;
};
