#pragma once
// File access by bare name. Reads look in the writable folder first, then in
// the asset root and each search folder in order; the first hit wins. Writes
// of bare names land in the writable folder, atomically and durably. The asset
// folders are listed once (again after the search list changes) and names
// looked up in memory; the writable folder is checked on every read, as
// downloads land there.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

// Makes a new folder (mode 0700) named "<prefix>-" and sixteen random hex
// digits in `parent`, or in the system's temporary folder when `parent` is
// empty; its path without a trailing '/', or "" when none could be made.
// (mkdtemp will not do: the web build's C library draws its names from the
// millisecond clock alone, the same in every copy of a program run at once.)
std::string makeTemporaryFolder(const std::string& prefix, const std::string& parent = "");

class FileUtils {
public:
    static FileUtils* getInstance();

    // The asset root ("Resources" on desktop); search folders are relative to it.
    void setAssetRoot(const std::string& path);
    const std::string& getAssetRoot() const;
    // Appends a folder (relative to the asset root) at the end of the search list.
    void addSearchPath(const std::string& folder);
    const std::vector<std::string>& getSearchPaths() const;
    void clearSearchPaths();
    // Lists the asset folders again, for files that arrived after the first
    // lookup (an asset pack loaded after start-up).
    void refreshAssetIndex();

    // The writable folder, with a trailing '/'. Default: $XDG_DATA_HOME/<tag>/
    // (or ~/.local/share/<tag>/, the application's tag); created on first use
    // (mode 0700), when temporaries left by an interrupted write are also
    // removed from it.
    std::string getWritablePath() const;
    // Sets the writable folder; a relative one is made absolute against the current folder now.
    void setWritablePath(const std::string& path);
    // True when `path` lies in the writable folder (outside data, not shipped).
    bool isInWritableFolder(const std::string& path) const;
    // Renames a damaged file to the first free "<path>.corrupt[.N]" and logs one
    // line naming both and `reason`; the new name, or "" when the rename failed.
    std::string setAside(const std::string& path, const std::string& reason) const;

    // Absolute path of `name`, or "" when it is found nowhere. Absolute and
    // explicitly relative ("./x") names are taken as they are.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole file as bytes/text; "" when missing or unreadable.
    std::string getStringFromFile(const std::string& name) const;
    // Writes the whole file: temporary in the same folder, fsync, rename,
    // fsync of the folder. A bare name goes to the writable folder.
    bool writeStringToFile(const std::string& data, const std::string& name) const;

    // Where the platform keeps the writable folder somewhere else as well (the
    // web build copies it to the browser's storage), `hook` hears of every
    // finished write there and of every store flush, starts the copy, and
    // answers false when the copy cannot be trusted. Empty: nothing to copy.
    void setWriteBackHook(std::function<bool()> hook);
    // The hook's answer (true without one); writeStringToFile and the store's
    // flush count it as part of their own.
    bool writeBack() const;

    // XML property-list dictionary; an empty map when missing or malformed.
    ValueMap getValueMapFromFile(const std::string& name) const;
    bool writeValueMapToFile(const ValueMap& dict, const std::string& name) const;

private:
    std::string resolveWritePath(const std::string& name) const;
    void indexAssetFolders() const;

    std::string assetRoot_ = "Resources";
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    // Bare file name -> path in the first asset folder that holds it.
    mutable std::unordered_map<std::string, std::string> assetIndex_;
    mutable bool indexed_ = false;
    std::function<bool()> writeBackHook_;
    // The writable folder whose stale temporaries were removed already.
    mutable std::string tidiedFolder_;
};

}  // namespace engine
