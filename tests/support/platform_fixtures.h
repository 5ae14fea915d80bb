#pragma once
// Helpers for tests of the platform services: a temporary folder, the file
// access pointed at it, a file size limit, a log capture and a recording Java bridge.
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"

namespace testsupport {

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// While set, test folders are made inside the folder it names (see DeathTestFolders).
inline constexpr const char* kTestFolderParentVariable = "CONTRIO_TEST_FOLDER_PARENT";

// A fresh folder under the system temp dir, removed with everything in it.
class ScopedTempDir {
public:
    ScopedTempDir() : path_(engine::makeTemporaryFolder("contrio-test", parentFolder())) {
        // Without its own folder a test would write under "/": stop it here.
        if (path_.empty()) {
            std::fprintf(stderr, "cannot make a temporary folder: %s\n", std::strerror(errno));
            std::abort();
        }
    }
    ~ScopedTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    // The folder, with a trailing '/'.
    std::string path() const { return path_ + "/"; }
    // Writes `content` to `relative` inside the folder, creating folders on the way.
    std::string put(const std::string& relative, const std::string& content) const {
        std::filesystem::path file = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }
    std::string read(const std::string& relative) const { return readFile(std::filesystem::path(path_) / relative); }
    bool exists(const std::string& relative) const { return std::filesystem::exists(std::filesystem::path(path_) / relative); }

private:
    static std::string parentFolder() {
        const char* parent = std::getenv(kTestFolderParentVariable);
        return parent ? parent : "";
    }
    std::string path_;
};

// A death test's child process runs the fixture again and dies before its
// folders are removed. While one of these lives, the children make their
// folders inside its own, which the parent removes.
class DeathTestFolders {
public:
    DeathTestFolders() { setenv(kTestFolderParentVariable, folder_.path().c_str(), 1); }
    ~DeathTestFolders() { unsetenv(kTestFolderParentVariable); }
    DeathTestFolders(const DeathTestFolders&) = delete;
    DeathTestFolders& operator=(const DeathTestFolders&) = delete;

private:
    ScopedTempDir folder_;
};

// Points FileUtils at a temporary writable folder (and, optionally, an asset
// root) and puts the earlier settings back afterwards.
class ScopedFileSandbox {
public:
    ScopedFileSandbox()
        : files_(engine::FileUtils::getInstance()),
          savedRoot_(files_->getAssetRoot()),
          savedSearchPaths_(files_->getSearchPaths()),
          savedWritable_(files_->getWritablePath()) {
        files_->setWritablePath(dir_.path() + "writable/");
        files_->setAssetRoot(dir_.path() + "assets");
        files_->clearSearchPaths();
    }
    ~ScopedFileSandbox() {
        files_->setWritablePath(savedWritable_);
        files_->setAssetRoot(savedRoot_);
        files_->clearSearchPaths();
        for (const auto& folder : savedSearchPaths_) files_->addSearchPath(folder);
    }
    const ScopedTempDir& dir() const { return dir_; }
    std::string writable() const { return dir_.path() + "writable/"; }

private:
    ScopedTempDir dir_;
    engine::FileUtils* files_;
    std::string savedRoot_;
    std::vector<std::string> savedSearchPaths_;
    std::string savedWritable_;
};

// Files cannot grow past `bytes` while it lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, savedHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t savedHandler_ = nullptr;
};

struct LogLine {
    engine::LogPriority priority;
    std::string tag;
    std::string message;
};

// Captures every log line while it lives.
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::setLogSink([this](engine::LogPriority priority, std::string_view tag, std::string_view message) {
            lines_.push_back({priority, std::string(tag), std::string(message)});
        });
    }
    ~LogCapture() { engine::setLogSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    // Lines whose message contains `text`.
    int count(const std::string& text) const {
        int hits = 0;
        for (const auto& line : lines_) hits += line.message.find(text) != std::string::npos;
        return hits;
    }
    bool hasExact(const std::string& message) const {
        for (const auto& line : lines_) if (line.message == message) return true;
        return false;
    }

private:
    engine::LogSink previous_;
    std::vector<LogLine> lines_;
};

// Records every bridge call attempted, registered or not, while it lives.
class RecordingJavaBridge {
public:
    RecordingJavaBridge() {
        engine::JavaBridge::setObserver([this](const engine::JavaCall& call) { calls_.push_back(call); });
    }
    ~RecordingJavaBridge() { engine::JavaBridge::setObserver(nullptr); }
    RecordingJavaBridge(const RecordingJavaBridge&) = delete;
    RecordingJavaBridge& operator=(const RecordingJavaBridge&) = delete;

    const std::vector<engine::JavaCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<engine::JavaCall> calls_;
};

}  // namespace testsupport
