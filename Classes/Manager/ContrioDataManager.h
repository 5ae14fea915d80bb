#pragma once
// The stages: reading the stage files into records, downloading new ones for
// the developer downloader, and the player's progress in each stage (best
// grade, grades earned, answers chosen). Created on first use, never destroyed.
#include <functional>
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
    // The grades earned in stage `id` ("s"/"a"/"b" -> true); empty when none yet.
    engine::ValueMap getHasPresents(int id);
    // Marks `grade` earned in stage `id`; true only the first time. A damaged
    // grades file is set aside before the new one is written.
    bool setHasPresent(int id, ContrioGrade grade);
    // The stage after `id` in the play order, or -1.
    int getNextContrioId(int id);

private:
    ContrioDataManager() = default;
    std::string presentsFilePath(int id) const;

    bool useLocalData_ = false;
};
