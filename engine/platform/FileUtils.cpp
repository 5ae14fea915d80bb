/*
 * Finds files by name, reads them whole and replaces them in one step. A lookup tries the writable
 * folder first, then the asset root and its search paths; bare names are answered from an index of
 * those folders, built when first needed and dropped when the root or the paths change. A write
 * resolves its name, fills a temporary beside the target, renames it over the target and then runs
 * the write-back hook if the target lies in the writable folder. Lookups and reads answer failure
 * with an empty string or map, writes with false.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/platform/PropertyList.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// stat follows symbolic links, so a link to a plain file counts; a folder and a missing path both
// answer false.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whole components are compared, so "a/../b" is caught while "a..b/c" passes.
bool hasParentComponent(const std::string& name) {
    for (const auto& part : fs::path(name)) {
        if (part == "..") return true;
    }
    return false;
}

bool isTakenAsIs(const std::string& name) {
    return name.starts_with('/') || name.starts_with("./");
}

// An empty path stays empty: a slash there would turn a relative name joined to it into one under
// "/".
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

// Every result ends in a slash, because callers append file names directly. With the tag "game"
// and HOME "/home/u" it is "/home/u/.local/share/game/". A relative XDG_DATA_HOME is ignored, and
// without either variable the folder lies under the working folder.
std::string defaultWritablePath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::string& tag = appIdentity().tag;
    if (dataHome && dataHome[0] == '/') return withTrailingSlash(dataHome) + tag + "/";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return withTrailingSlash(home) + ".local/share/" + tag + "/";
    return "./" + tag + "-data/";
}

std::string writableFolder(const std::string& configured) {
    return configured.empty() ? defaultWritablePath() : configured;
}

// write may take fewer bytes than offered: if it takes 4 of 10, the next round offers the
// remaining 6. On failure errno is left for the caller's message.
bool writeAll(int fd, const std::string& data) {
    const char* cursor = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t written = ::write(fd, cursor, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        cursor += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

constexpr const char* kTemporaryMark = ".tmp.";
constexpr std::size_t kTemporarySuffixLength = 6;  // the XXXXXX mkstemp fills

// "<target>.tmp.XXXXXX": what writeStringToFile leaves when it is killed mid-write.
bool isTemporaryName(const std::string& name) {
    // For "save.plist.tmp.aB3x9Z" the mark is at 10 and the suffix starts at 15, leaving 21 - 15 =
    // 6 characters. A mark at 0 is rejected, since no target name precedes it.
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return false;
    const std::size_t suffix = mark + std::char_traits<char>::length(kTemporaryMark);
    if (name.size() - suffix != kTemporarySuffixLength) return false;
    for (std::size_t i = suffix; i < name.size(); ++i) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

// A folder that cannot be walked ends the loop quietly, and a temporary that cannot be removed
// stays.
void removeTemporaries(const std::string& folder) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (!it->is_regular_file(error) || !isTemporaryName(it->path().filename().string())) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) log("removed the leftover temporary %s", it->path().c_str());
    }
}

// Makes the rename itself survive a power cut.
bool syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

std::string makeTemporaryFolder(const std::string& prefix, const std::string& parent) {
    std::error_code error;
    fs::path base = parent.empty() ? fs::temp_directory_path(error) : fs::path(parent);
    // A TMPDIR that names no folder means /tmp.
    if (error) base = "/tmp";
    std::random_device entropy;
    // mkdir both tests and claims the name, so no other process can slip in between. Only a name
    // already taken earns another try; any other error would repeat, so it gives up with an empty
    // string.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Two numbers of eight hex digits each, plus the closing zero.
        char name[17];
        std::snprintf(name, sizeof name, "%08x%08x", entropy(), entropy());
        const std::string folder = (base / (prefix + "-" + name)).string();
        if (::mkdir(folder.c_str(), 0700) == 0) return folder;
        if (errno != EEXIST) break;
    }
    return "";
}

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setAssetRoot(const std::string& path) {
    // Found files are read back by their full path, and a relative one would be taken for a bare name.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // From the working folder "/game", "data/../art" becomes "/game/art". An empty path, or one
    // that cannot be made absolute, is kept as given.
    assetRoot_ = path.empty() || error ? path : absolute.lexically_normal().string();
    indexed_ = false;
}

const std::string& FileUtils::getAssetRoot() const { return assetRoot_; }

// The folder is relative to the asset root, and folders added earlier win over later ones.
void FileUtils::addSearchPath(const std::string& folder) {
    searchPaths_.push_back(folder);
    indexed_ = false;
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return searchPaths_; }

void FileUtils::clearSearchPaths() {
    searchPaths_.clear();
    indexed_ = false;
}

// Needed after asset files come or go on disk: bare names are answered from the index without
// another look at the folders.
void FileUtils::refreshAssetIndex() { indexed_ = false; }

void FileUtils::indexAssetFolders() const {
    // One listing of each folder replaces a stat per folder per name.
    assetIndex_.clear();
    const std::string root = withTrailingSlash(assetRoot_);
    // Only files directly in the folder are listed, so one in a subfolder is not found by its bare
    // name. A folder that cannot be opened adds nothing.
    auto list = [&](const std::string& folder) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            std::error_code typeError;
            if (!entry.is_regular_file(typeError)) continue;
            // The first folder in list order that holds a name keeps it.
            assetIndex_.emplace(entry.path().filename().string(), folder + entry.path().filename().string());
        }
    };
    // The root goes first, so its "icon.png" hides one of the same name in a search path.
    list(root);
    for (const auto& folder : searchPaths_) list(root + withTrailingSlash(folder));
    indexed_ = true;
}

std::string FileUtils::getWritablePath() const {
    std::string path = writableFolder(writablePath_);
    std::error_code error;
    const bool existed = fs::is_directory(path, error);
    if (!existed) {
        // The path ends in a slash, so the first parent_path of "/d/save/" only strips it and the
        // second gives "/d". The last folder is left to mkdir, which makes it private from the
        // start.
        fs::create_directories(fs::path(path).parent_path().parent_path(), error);
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            logWrite(LogPriority::Warn, "cannot create the writable folder " + path + ": " + std::strerror(errno));
        }
    } else if (writablePath_.empty()) {
        // The player's data is theirs alone; a folder made by an older build was open to all.
        ::chmod(path.c_str(), 0700);
    }
    // Tidied once for each change of folder. A write to a relative name passes here before it
    // makes its own temporary, so the sweep cannot take that one.
    if (tidiedFolder_ != path) {
        // Only this process writes here, and it has not written yet.
        tidiedFolder_ = path;
        removeTemporaries(path);
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    // A relative folder would be read against the folder the path is later joined to.
    std::error_code error;
    // An empty path brings back the default folder. The folder itself is not made until
    // getWritablePath runs.
    const fs::path absolute = fs::absolute(path, error);
    writablePath_ = withTrailingSlash(path.empty() || error ? path : absolute.lexically_normal().string());
}

// Only the text is compared. The folder's trailing slash keeps "/d/save2/x" from counting as
// inside "/d/save/".
bool FileUtils::isInWritableFolder(const std::string& path) const {
    return !path.empty() && path.starts_with(writableFolder(writablePath_));
}

// Takes the first free name, "a.corrupt", then "a.corrupt.1" and so on, so earlier copies survive.
// An empty result means the file was not moved.
std::string FileUtils::setAside(const std::string& path, const std::string& reason) const {
    std::string aside = path + ".corrupt";
    for (int n = 1; fs::exists(aside); ++n) aside = path + ".corrupt." + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        logWrite(LogPriority::Warn,
                 "cannot set aside " + path + " (" + reason + "): " + std::strerror(errno));
        return "";
    }
    logWrite(LogPriority::Warn, "set aside " + path + " as " + aside + ": " + reason);
    return aside;
}

// Uses writableFolder, not getWritablePath, so a lookup neither creates nor tidies the folder.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isTakenAsIs(name)) return isRegularFile(name) ? name : "";

    // Downloaded files in the writable folder replace the shipped ones.
    std::string candidate = writableFolder(writablePath_) + name;
    if (isRegularFile(candidate)) return candidate;

    if (name.find('/') == std::string::npos) {
        if (!indexed_) indexAssetFolders();
        const auto found = assetIndex_.find(name);
        return found == assetIndex_.end() ? "" : found->second;
    }
    // A name with a folder in it is looked for under each folder, as it is.
    const std::string root = withTrailingSlash(assetRoot_);
    candidate = root + name;
    if (isRegularFile(candidate)) return candidate;
    // With the search path "hd", "ui/a.png" is tried as "ui/a.png" and then "hd/ui/a.png" under
    // the root.
    for (const auto& folder : searchPaths_) {
        candidate = root + withTrailingSlash(folder) + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

// A missing, an unreadable and an empty file all give an empty string.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return "";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string data;
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            logWrite(LogPriority::Warn, "cannot read " + path + ": " + std::strerror(errno));
            // Half a file is never handed out as if it were whole.
            data.clear();
            break;
        }
        if (count == 0) break;
        data.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return data;
}

// The checks come before getWritablePath, so a refused name creates no folder. Parent components
// are refused even in paths taken as they are.
std::string FileUtils::resolveWritePath(const std::string& name) const {
    if (name.empty() || name.back() == '/') {
        logWrite(LogPriority::Warn, "refusing to write a file without a name: \"" + name + "\"");
        return "";
    }
    if (hasParentComponent(name)) {
        logWrite(LogPriority::Warn, "refusing to write outside the writable folder: " + name);
        return "";
    }
    if (isTakenAsIs(name)) return name;
    return getWritablePath() + name;
}

// False does not prove the old content is still there: the folder sync and the hook run after the
// rename.
bool FileUtils::writeStringToFile(const std::string& data, const std::string& name) const {
    const std::string target = resolveWritePath(name);
    if (target.empty()) return false;
    const fs::path targetPath(target);
    const std::string folder = targetPath.has_parent_path() ? targetPath.parent_path().string() : ".";
    // Must run before close and unlink, which may overwrite the errno it reports.
    auto fail = [&target](const char* step) {
        logWrite(LogPriority::Warn, "cannot write " + target + " (" + step + "): " + std::strerror(errno));
        return false;
    };

    std::error_code error;
    // An error here is not checked, because mkstemp then fails for want of the folder and reports
    // it.
    fs::create_directories(folder, error);

    // The temporary lives beside the target so the rename stays on one file system.
    std::string temporary = target + ".tmp.XXXXXX";
    // mkstemp writes the chosen letters into the string itself, so the later rename and unlink use
    // the real name.
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return fail("create");
    // The data must reach the disk before the rename, or a power cut could leave the target's name
    // on an incomplete file.
    if (!writeAll(fd, data) || ::fsync(fd) != 0) {
        fail("write");
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    // close can still report a failed write, so the target is not replaced until it succeeds.
    if (::close(fd) != 0) {
        fail("close");
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        fail("rename");
        ::unlink(temporary.c_str());
        return false;
    }
    if (!syncFolder(folder)) return fail("sync folder");
    return !isInWritableFolder(target) || writeBack();
}

void FileUtils::setWriteBackHook(std::function<bool()> hook) { writeBackHook_ = std::move(hook); }

// Without a hook there is nothing to push back, which counts as success.
bool FileUtils::writeBack() const { return !writeBackHook_ || writeBackHook_(); }

// The name is resolved here so the parser gets the full path too. A missing file and one that does
// not parse both give an empty map.
ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return {};
    return parsePropertyListDictionary(getStringFromFile(path), path).value_or(ValueMap{});
}

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& name) const {
    return writeStringToFile(formatPropertyListDictionary(dict), name);
}

}  // namespace engine
