#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

namespace fuzzsupport {
namespace fs = std::filesystem;

const std::string& writableFolder() {
    static const std::string folder = [] {
        // Every input writes files: a memory file system keeps that cheap.
        const std::string folder = engine::makeTemporaryFolder("contrio-fuzz", ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "");
        const std::string made = folder.empty() ? std::string("./contrio-fuzz/") : folder + "/";
        engine::setLogSink([](engine::LogPriority, std::string_view, std::string_view) {});
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(made + "writable/");
        files->setAssetRoot(CONTRIO_RESOURCES_DIR);
        files->clearSearchPaths();
        files->addSearchPath("fonts");
        engine::KeyValueStore::openAt(":memory:");
        // Kept apart from the folder's own static, which is gone by exit time.
        static const std::string* root = new std::string(made);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(*root, ignored);
        });
        return made + "writable/";
    }();
    return folder;
}

void putWritable(const std::string& name, const std::string& content) {
    fs::create_directories(writableFolder());
    std::ofstream(writableFolder() + name, std::ios::binary) << content;
}

void clearWritable() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(writableFolder(), ignored)) fs::remove_all(entry.path(), ignored);
}

}  // namespace fuzzsupport
