#pragma once
// The presents catalogue "presents.json": which present belongs to a stage and
// grade, and downloading a new catalogue for the developer downloader.
// Created on first use, never destroyed.
#include <functional>
#include <string>

#include "Manager/Present.h"
#include "Util/Const.h"
#include "Util/UtilJson.h"

class PresentDataManager {
public:
    static PresentDataManager* getInstance();

    // Reads the catalogue anew and returns the entry "<id><grade letter>"; a
    // default Present when the file, the entry or one of its keys is missing.
    // A catalogue in the writable folder without a "data" object is set aside
    // for the shipped one.
    Present getPresentData(int contrioId, ContrioGrade grade);
    // The name the catalogue is read and written under: `name` itself.
    std::string getFileFullPath(const std::string& name) const;
    void useLocalData(bool useLocal) { useLocalData_ = useLocal; }
    // Downloads a new catalogue; `urlFormat` may hold one integer conversion
    // that receives the time in seconds. Exactly one callback runs later, on
    // the main thread: onSuccess once the file is stored, onFailure otherwise.
    void loadPresentData(const std::string& urlFormat, std::function<void()> onSuccess,
                         std::function<void()> onFailure);

    // The check a downloaded catalogue passes before it replaces the stored
    // one: the file name to store it under, or "" (with "data error!!") to refuse it.
    std::string downloadedFileName(const rapidjson::Document& document) const;

private:
    PresentDataManager() = default;

    bool useLocalData_ = false;
};
