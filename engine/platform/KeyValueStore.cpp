#include "engine/platform/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

std::unique_ptr<KeyValueStore>& instanceSlot() {
    static std::unique_ptr<KeyValueStore> instance;
    return instance;
}

KeyValueStore::Journal g_journal = KeyValueStore::Journal::WriteAhead;

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Files of a database beside the main one, in the state the last writer left.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// What an attempt to open a store found.
enum class OpenOutcome {
    Ready,
    Damaged,      // the file itself is broken: set it aside
    Unavailable,  // disk full, I/O error, lock, read-only: leave it for the next launch
};

// The store's two tables; a file holding anything else is not a store of ours.
constexpr const char* kValueTable = "kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kProbeTable = "open_probe (n INTEGER PRIMARY KEY, token INTEGER)";

// Only these say the file is broken; every other failure says nothing about it.
bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A value as a row holds it: integer, real or text (a blob is kept as text).
using Held = std::variant<sqlite3_int64, double, std::string>;

std::optional<Held> heldOf(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER: return Held(sqlite3_value_int64(value));
        case SQLITE_FLOAT: return Held(sqlite3_value_double(value));
        case SQLITE_NULL: return std::nullopt;
        default: {
            const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
            return Held(std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_value_bytes(value))));
        }
    }
}

void bindHeld(sqlite3_stmt* statement, int index, const Held& value) {
    if (const auto* integer = std::get_if<sqlite3_int64>(&value)) {
        sqlite3_bind_int64(statement, index, *integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
        sqlite3_bind_double(statement, index, *real);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

// Numbers read from a held value the way the database converts a column.
sqlite3_int64 integerOf(const Held& value) {
    if (const auto* integer = std::get_if<sqlite3_int64>(&value)) return *integer;
    if (const auto* real = std::get_if<double>(&value)) return static_cast<sqlite3_int64>(*real);
    return std::strtoll(std::get<std::string>(value).c_str(), nullptr, 10);
}

double realOf(const Held& value) {
    if (const auto* integer = std::get_if<sqlite3_int64>(&value)) return static_cast<double>(*integer);
    if (const auto* real = std::get_if<double>(&value)) return *real;
    return std::strtod(std::get<std::string>(value).c_str(), nullptr);
}

std::string textOf(const Held& value) {
    if (const auto* integer = std::get_if<sqlite3_int64>(&value)) return std::to_string(*integer);
    if (const auto* real = std::get_if<double>(&value)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", *real);
        return text;
    }
    return std::get<std::string>(value);
}

using Rows = std::map<std::string, Held>;

// Every row of the values table that still reads: from the front until a bad
// page stops the scan, then from the back up to the same place.
Rows readableRows(sqlite3* db) {
    Rows rows;
    if (!db) return rows;
    for (const bool backward : {false, true}) {
        sqlite3_stmt* scan = nullptr;
        const char* sql = backward ? "SELECT key, value FROM kv ORDER BY key DESC" : "SELECT key, value FROM kv ORDER BY key";
        if (sqlite3_prepare_v2(db, sql, -1, &scan, nullptr) == SQLITE_OK) {
            while (sqlite3_step(scan) == SQLITE_ROW) {
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(scan, 0));
                std::optional<Held> value = heldOf(sqlite3_column_value(scan, 1));
                if (!key || !value) continue;
                // The backward scan stops where it meets the forward one.
                if (!rows.emplace(key, std::move(*value)).second && backward) break;
            }
        }
        sqlite3_finalize(scan);
    }
    return rows;
}

// "file:" URI of a path, with the characters a URI gives meaning escaped.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

// The player's progress is theirs alone: the database file is made private
// before the library opens it, and its log files take its mode.
void makeFilePrivate(const std::string& path) {
    if (path.empty() || path == ":memory:") return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0) ::fchmod(fd, 0600);
    ::close(fd);
}

}  // namespace

struct KeyValueStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    bool inTransaction = false;
    // Writes not yet committed, newest value per key. Reads see them first;
    // a failed commit keeps them, and every flush tries them again, so a
    // write that could not land (a full disk) lands at the next chance.
    struct Unsaved {
        Held value;
        bool inTransaction = false;  // already in the open transaction
    };
    std::map<std::string, Unsaved> unsaved;
    std::string lastError;
    // False while running in memory because the file could not be used.
    bool durable = true;
    // Failures are logged once per run of them, not at every flush.
    bool failureLogged = false;

    ~Impl() { closeDatabase(); }

    void closeDatabase() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        select = upsert = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        inTransaction = false;
    }

    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    OpenOutcome failed(const std::string& step) {
        lastError = step + ": " + sqlite3_errmsg(db);
        return isDamage(sqlite3_extended_errcode(db)) ? OpenOutcome::Damaged : OpenOutcome::Unavailable;
    }

    // The full check: a quick check passes files whose keys are out of order.
    OpenOutcome checkIntegrity() {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
            return failed("integrity check");
        }
        const int step = sqlite3_step(check);
        std::string verdict;
        if (step == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
        if (step != SQLITE_ROW) return failed("integrity check");
        if (verdict == "ok") return OpenOutcome::Ready;
        lastError = "integrity check: " + verdict;
        return OpenOutcome::Damaged;
    }

    // Every object in the file must be one of our tables as we create them: a
    // table of another shape or a trigger would make writes land elsewhere.
    OpenOutcome checkSchema() {
        sqlite3_stmt* objects = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master", -1, &objects, nullptr) != SQLITE_OK) {
            return failed("schema check");
        }
        const std::string expected[] = {std::string("CREATE TABLE ") + kValueTable,
                                        std::string("CREATE TABLE ") + kProbeTable};
        int step = SQLITE_ROW;
        std::string stranger;
        while (stranger.empty() && (step = sqlite3_step(objects)) == SQLITE_ROW) {
            const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(objects, 1));
            if (!sql || std::find(std::begin(expected), std::end(expected), sql) == std::end(expected)) {
                const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(objects, 0));
                stranger = name ? name : "(unnamed)";
            }
        }
        sqlite3_finalize(objects);
        if (!stranger.empty()) {
            lastError = "schema check: unexpected object " + stranger;
            return OpenOutcome::Damaged;
        }
        return step == SQLITE_DONE ? OpenOutcome::Ready : failed("schema check");
    }

    // A commit that must land and read back, or the store cannot keep progress.
    OpenOutcome probeWrite() {
        sqlite3_int64 token = 0;
        sqlite3_randomness(sizeof token, &token);
        sqlite3_stmt* write = nullptr;
        sqlite3_stmt* read = nullptr;
        OpenOutcome outcome = OpenOutcome::Ready;
        if (exec("BEGIN IMMEDIATE") != SQLITE_OK || exec("DELETE FROM open_probe") != SQLITE_OK ||
            sqlite3_prepare_v2(db, "INSERT INTO open_probe (n, token) VALUES (1, ?1)", -1, &write,
                               nullptr) != SQLITE_OK ||
            sqlite3_bind_int64(write, 1, token) != SQLITE_OK || sqlite3_step(write) != SQLITE_DONE ||
            exec("COMMIT") != SQLITE_OK) {
            outcome = failed("write probe");
            exec("ROLLBACK");
        } else if (sqlite3_prepare_v2(db, "SELECT token FROM open_probe WHERE n = 1", -1, &read, nullptr) != SQLITE_OK ||
                   sqlite3_step(read) != SQLITE_ROW) {
            outcome = failed("write probe read-back");
        } else if (sqlite3_column_int64(read, 0) != token) {
            lastError = "write probe: the committed value does not read back";
            outcome = OpenOutcome::Damaged;
        }
        sqlite3_finalize(write);
        sqlite3_finalize(read);
        return outcome;
    }

    OpenOutcome prepareStatements() {
        if (exec((std::string("CREATE TABLE IF NOT EXISTS ") + kValueTable).c_str()) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &select, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, &upsert, nullptr) != SQLITE_OK) {
            return failed("table set-up");
        }
        return OpenOutcome::Ready;
    }

    OpenOutcome tryOpen(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            if (db) return failed("open");
            lastError = "open: out of memory";
            return OpenOutcome::Unavailable;
        }
        sqlite3_busy_timeout(db, 2000);
        // Checked before anything writes, so a damaged file is set aside as it was found.
        if (OpenOutcome checked = checkIntegrity(); checked != OpenOutcome::Ready) return checked;
        if (OpenOutcome checked = checkSchema(); checked != OpenOutcome::Ready) return checked;
        // Either journal with full sync: a commit is on disk when it returns,
        // and a crash mid-write leaves the last commit intact.
        const char* journal = g_journal == Journal::WriteAhead ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE";
        if (exec(journal) != SQLITE_OK || exec("PRAGMA synchronous=FULL") != SQLITE_OK) {
            return failed("journal set-up");
        }
        if (exec((std::string("CREATE TABLE IF NOT EXISTS ") + kProbeTable).c_str()) != SQLITE_OK) {
            return failed("probe set-up");
        }
        if (OpenOutcome probed = probeWrite(); probed != OpenOutcome::Ready) return probed;
        return prepareStatements();
    }

    // Moves the database and its companion files aside untouched: closing
    // without a checkpoint leaves the write-ahead log as it was.
    void setAside(const std::string& path, std::size_t rowsKept) {
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        closeDatabase();
        const std::string aside = FileUtils::getInstance()->setAside(
            path, "the store is damaged (" + lastError + "); " + std::to_string(rowsKept) +
                      " rows still read and are kept in a new store, the rest start from defaults");
        if (aside.empty()) return;
        for (const char* suffix : kCompanionSuffixes) {
            const std::string companion = path + suffix;
            if (pathExists(companion)) std::rename(companion.c_str(), (aside + suffix).c_str());
        }
    }

    // Copies every row of `source` into the open store; false when it cannot be read to the end.
    bool copyRowsFrom(sqlite3* source) {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(source, "SELECT key, value FROM kv", -1, &rows, nullptr) != SQLITE_OK) {
            sqlite3_finalize(rows);
            return false;
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(rows)) == SQLITE_ROW) {
            sqlite3_bind_value(upsert, 1, sqlite3_column_value(rows, 0));
            sqlite3_bind_value(upsert, 2, sqlite3_column_value(rows, 1));
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        sqlite3_finalize(rows);
        return step == SQLITE_DONE;
    }

    // Reads a store that cannot be opened where it lies (a read-only folder:
    // the write-ahead log's index cannot be made beside it) from a private
    // copy of the database and its log; failing that, as an unchanging file.
    bool copyRowsFromElsewhere(const std::string& path) {
        namespace fs = std::filesystem;
        std::error_code error;
        const std::string folder = makeTemporaryFolder("store-copy");
        if (!folder.empty()) {
            const fs::path copy = fs::path(folder) / "store.db";
            bool copied = fs::copy_file(path, copy, error);
            if (copied && fs::exists(path + "-wal", error)) {
                copied = fs::copy_file(path + "-wal", copy.string() + "-wal", error);
            }
            sqlite3* reader = nullptr;
            const bool read = copied &&
                              sqlite3_open_v2(copy.c_str(), &reader, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                              copyRowsFrom(reader);
            sqlite3_close_v2(reader);
            fs::remove_all(folder, error);
            if (read) return true;
        }
        sqlite3* reader = nullptr;
        const bool read = sqlite3_open_v2(fileUri(path, "immutable=1").c_str(), &reader,
                                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
                          copyRowsFrom(reader);
        sqlite3_close_v2(reader);
        return read;
    }

    // Closes a connection to the file without a checkpoint, so the file stays as it is.
    static void closeUntouched(sqlite3* connection) {
        if (!connection) return;
        sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(connection);
    }

    // This launch runs in memory, starting from what the file still gives to read.
    void runInMemory(const std::string& path) {
        sqlite3* failed = std::exchange(db, nullptr);
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        select = upsert = nullptr;
        durable = false;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK || prepareStatements() != OpenOutcome::Ready) {
            closeDatabase();
            closeUntouched(failed);
            return;
        }
        bool copied = failed && copyRowsFrom(failed);
        closeUntouched(failed);
        if (copied) return;
        // On a full disk the write-ahead log's shared index file cannot be made;
        // a reader in exclusive locking mode keeps that index in memory instead.
        sqlite3* reader = nullptr;
        copied = sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                 sqlite3_exec(reader, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                 copyRowsFrom(reader);
        closeUntouched(reader);
        if (!copied && pathExists(path)) copyRowsFromElsewhere(path);
    }

    void open(const std::string& path) {
        makeFilePrivate(path);
        OpenOutcome outcome = tryOpen(path);
        if (outcome == OpenOutcome::Ready) return;
        Rows salvaged;
        if (outcome == OpenOutcome::Damaged && pathExists(path)) {
            // One bad page costs the rows on it, not the whole store.
            salvaged = readableRows(db);
            setAside(path, salvaged.size());
            makeFilePrivate(path);
            outcome = tryOpen(path);
        }
        if (outcome != OpenOutcome::Ready) {
            logWrite(LogPriority::Warn, "cannot use store " + path + " (" + lastError +
                                            "); running in memory, the file is left as it is for the next launch");
            runInMemory(path);
        }
        for (auto& [key, value] : salvaged) unsaved[key] = {std::move(value)};
        if (!salvaged.empty()) flush();
    }

    // The value under `key`, or nothing when absent.
    std::optional<Held> read(const std::string& key) {
        if (auto found = unsaved.find(key); found != unsaved.end()) return found->second.value;
        if (!select) return std::nullopt;
        sqlite3_reset(select);
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::optional<Held> value;
        if (sqlite3_step(select) == SQLITE_ROW) value = heldOf(sqlite3_column_value(select, 0));
        sqlite3_reset(select);
        return value;
    }

    // Puts one unsaved write into the open transaction (opening one); false when it does not go in.
    bool apply(const std::string& key, Unsaved& write) {
        if (!upsert) {
            lastError = "write of " + key + ": no store";
            return false;
        }
        // Writes gather in one transaction until flush() commits them.
        if (!inTransaction && !(inTransaction = exec("BEGIN IMMEDIATE") == SQLITE_OK)) {
            lastError = "write of " + key + ": " + sqlite3_errmsg(db);
            return false;
        }
        sqlite3_reset(upsert);
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        bindHeld(upsert, 2, write.value);
        write.inTransaction = sqlite3_step(upsert) == SQLITE_DONE;
        if (!write.inTransaction) lastError = "write of " + key + ": " + sqlite3_errmsg(db);
        sqlite3_reset(upsert);
        return write.inTransaction;
    }

    void write(const std::string& key, Held value) {
        Unsaved& entry = unsaved[key];
        entry = {std::move(value)};
        apply(key, entry);
    }

    bool flush() {
        bool landed = true;
        for (auto& [key, write] : unsaved) {
            if (!write.inTransaction && !apply(key, write)) landed = false;
        }
        if (inTransaction) {
            if (landed && exec("COMMIT") == SQLITE_OK) {
                unsaved.clear();
            } else {
                if (landed) lastError = std::string("commit: ") + sqlite3_errmsg(db);
                landed = false;
                exec("ROLLBACK");
                for (auto& entry : unsaved) entry.second.inTransaction = false;
            }
            inTransaction = false;
        }
        if (landed) {
            failureLogged = false;
        } else if (!failureLogged) {
            failureLogged = true;
            logWrite(LogPriority::Warn, "store flush failed: " + lastError);
        }
        // Where the platform also copies the writable folder elsewhere (the
        // web build), the flush counts only once that copy can be trusted.
        return landed && durable && FileUtils::getInstance()->writeBack();
    }
};

KeyValueStore::KeyValueStore(const std::string& path) : impl_(std::make_unique<Impl>()) { impl_->open(path); }

KeyValueStore::~KeyValueStore() {
    if (impl_) impl_->flush();
}

KeyValueStore* KeyValueStore::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new KeyValueStore(FileUtils::getInstance()->getWritablePath() + "store.db"));
    return slot.get();
}

void KeyValueStore::openAt(const std::string& path) {
    auto& slot = instanceSlot();
    slot.reset();
    slot.reset(new KeyValueStore(path));
}

void KeyValueStore::close() { instanceSlot().reset(); }

void KeyValueStore::setJournal(Journal journal) { g_journal = journal; }

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    const std::optional<Held> value = impl_->read(key);
    return value ? integerOf(*value) != 0 : defaultValue;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    const std::optional<Held> value = impl_->read(key);
    return value ? static_cast<int>(integerOf(*value)) : defaultValue;
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) {
    const std::optional<Held> value = impl_->read(key);
    return value ? realOf(*value) : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const std::optional<Held> value = impl_->read(key);
    return value ? textOf(*value) : defaultValue;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) { impl_->write(key, Held(sqlite3_int64(value))); }

void KeyValueStore::setIntegerForKey(const std::string& key, int value) { impl_->write(key, Held(sqlite3_int64(value))); }

void KeyValueStore::setDoubleForKey(const std::string& key, double value) { impl_->write(key, Held(value)); }

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) { impl_->write(key, Held(value)); }

bool KeyValueStore::flush() { return impl_->flush(); }

}  // namespace engine
