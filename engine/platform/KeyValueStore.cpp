#include "engine/platform/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

std::unique_ptr<KeyValueStore>& instanceSlot() {
    static std::unique_ptr<KeyValueStore> instance;
    return instance;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The first "<path>.corrupt[.N]" not taken, so an earlier set-aside survives.
std::string setAsideName(const std::string& path) {
    std::string candidate = path + ".corrupt";
    for (int n = 1; pathExists(candidate); ++n) candidate = path + ".corrupt." + std::to_string(n);
    return candidate;
}

}  // namespace

struct KeyValueStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    bool inTransaction = false;

    ~Impl() { closeDatabase(); }

    void closeDatabase() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        select = upsert = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        inTransaction = false;
    }

    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Opens and checks the file; false when it is not a sound store.
    bool tryOpen(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            return false;
        }
        sqlite3_busy_timeout(db, 2000);
        // WAL with full sync: a commit is on disk when it returns, and a crash
        // mid-write leaves the last commit intact.
        if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL")) return false;
        sqlite3_stmt* check = nullptr;
        bool sound = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                     sqlite3_step(check) == SQLITE_ROW &&
                     std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
        if (!sound) return false;
        return exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID") &&
               sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK &&
               sqlite3_prepare_v2(db, "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                  -1, &upsert, nullptr) == SQLITE_OK;
    }

    void open(const std::string& path) {
        if (tryOpen(path)) return;
        const std::string reason = db ? sqlite3_errmsg(db) : "cannot open";
        closeDatabase();
        if (pathExists(path)) {
            const std::string aside = setAsideName(path);
            std::rename(path.c_str(), aside.c_str());
            // The journal files belong to the damaged store; a fresh one must not replay them.
            for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                const std::string companion = path + suffix;
                if (pathExists(companion)) std::rename(companion.c_str(), (aside + suffix).c_str());
            }
            logWrite(LogPriority::Warn, "contrio",
                     "store " + path + " is unreadable (" + reason + "); set aside as " + aside + ", starting from defaults");
            if (tryOpen(path)) return;
            closeDatabase();
        } else {
            logWrite(LogPriority::Warn, "contrio", "cannot open store " + path + " (" + reason + "); keeping it in memory");
        }
        // Still unusable: run from defaults in memory rather than not at all.
        if (!tryOpen(":memory:")) closeDatabase();
    }

    // Binds the key and returns the row's value, or nullptr when absent.
    sqlite3_value* find(const std::string& key) {
        if (!select) return nullptr;
        sqlite3_reset(select);
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(select) != SQLITE_ROW) return nullptr;
        sqlite3_value* value = sqlite3_column_value(select, 0);
        return sqlite3_value_type(value) == SQLITE_NULL ? nullptr : value;
    }

    template <typename Bind>
    void write(const std::string& key, Bind bindValue) {
        if (!upsert) return;
        // Writes gather in one transaction until flush() commits them.
        if (!inTransaction) inTransaction = exec("BEGIN IMMEDIATE");
        sqlite3_reset(upsert);
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        bindValue(upsert);
        if (sqlite3_step(upsert) != SQLITE_DONE) {
            logWrite(LogPriority::Warn, "contrio", "store write of " + key + " failed: " + sqlite3_errmsg(db));
        }
        sqlite3_reset(upsert);
    }

    void flush() {
        if (!inTransaction) return;
        sqlite3_reset(select);
        if (!exec("COMMIT")) {
            logWrite(LogPriority::Warn, "contrio", std::string("store flush failed: ") + sqlite3_errmsg(db));
            exec("ROLLBACK");
        }
        inTransaction = false;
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

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    sqlite3_value* value = impl_->find(key);
    bool result = value ? sqlite3_value_int64(value) != 0 : defaultValue;
    sqlite3_reset(impl_->select);
    return result;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    sqlite3_value* value = impl_->find(key);
    int result = value ? sqlite3_value_int(value) : defaultValue;
    sqlite3_reset(impl_->select);
    return result;
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) {
    sqlite3_value* value = impl_->find(key);
    double result = value ? sqlite3_value_double(value) : defaultValue;
    sqlite3_reset(impl_->select);
    return result;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    sqlite3_value* value = impl_->find(key);
    std::string result = defaultValue;
    if (value) {
        const unsigned char* text = sqlite3_value_text(value);
        result = text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_value_bytes(value)))
                      : std::string();
    }
    sqlite3_reset(impl_->select);
    return result;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    impl_->write(key, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, value ? 1 : 0); });
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    impl_->write(key, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, value); });
}

void KeyValueStore::setDoubleForKey(const std::string& key, double value) {
    impl_->write(key, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, value); });
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    impl_->write(key, [&value](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

void KeyValueStore::flush() { impl_->flush(); }

}  // namespace engine
