#pragma once
// Store: the game's persistent key-value save (progress, unlocks, settings), one file per folder.
//
// Contract (main thread only; one Store per folder at a time: a game holds a FolderLock on it):
// - Keys are case-sensitive, non-empty, printable ASCII 0x20..0x7E except '=' (space is allowed).
//   Writing a bad key does nothing and logs a warning naming the problem; reading one returns `absent`.
// - Values are int32 or float; floats are kept bit for bit (NaN payloads, -0, denormals, inf). A key
//   has the type it was last written with; reading it as the other type returns `absent`.
// - Writes are seen by reads at once but reach the disk only in save(), which replaces store.dat
//   atomically (a crash or power cut leaves the old or the new state, never a mix) and keeps the
//   previous good store.dat as store.bak. Unsaved writes are lost when the Store is destroyed.
// - At construction a damaged, truncated or unreadable store.dat is renamed to
//   store.dat.damaged-<time>[-n] (never deleted) and store.bak is loaded if it is valid; one warning
//   line names both files. A missing store.dat with no store.bak is simply an empty store. A
//   damaged store.bak is likewise renamed aside, with a warning line, before a save replaces it.
// - Temp files carry the process id, so a second process on the folder (a tool, a stray copy)
//   never deletes or renames a save in progress; only those of processes gone are cleaned up.
// Failures never throw: they are logged and reported through save()'s result.

#include "platform/core/Log.h"
#include "platform/store/StoreFormat.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// What a read-only look at a store folder found (see Store::inspect).
struct StoreInspection {
    /// False when the folder does not exist (nothing was ever saved there).
    bool folderExists = false;
    /// The values a game started on this folder would load, rendered as entries() renders them.
    std::vector<std::pair<std::string, std::string>> entries;
    /// The file `entries` come from (store.dat, or store.bak when store.dat is unusable); empty
    /// when neither could be loaded.
    std::filesystem::path source;
    /// One line per problem: a damaged, unreadable or missing file, a folder that is not one.
    std::vector<std::string> problems;
};

class Store {
public:
    /// Loads `folder`/store.dat, creating the folder (and its parents) when missing. A folder that
    /// cannot be created gives an empty store, an error line, and saves that fail. Main thread only.
    Store(std::filesystem::path folder, Log& log);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// The int stored under `key`, or `absent` when the key is unset, holds a float, or is invalid.
    /// Main thread only.
    std::int32_t getInt(std::string_view key, std::int32_t absent = 0) const;
    /// The float stored under `key` (bit-exact), or `absent` when the key is unset, holds an int, or
    /// is invalid. Main thread only.
    float getFloat(std::string_view key, float absent = 0.f) const;

    /// Stores an int under `key` (replacing a float there). A bad key is refused with a warning and
    /// changes nothing. Not durable until save(). Main thread only.
    void setInt(std::string_view key, std::int32_t value);
    /// Stores a float under `key` bit for bit (replacing an int there). A bad key is refused with a
    /// warning and changes nothing. Not durable until save(). Main thread only.
    void setFloat(std::string_view key, float value);

    /// Makes every write so far durable: temp file + fsync, previous file kept as store.bak, rename
    /// over store.dat, fsync of the folder. True when store.dat holds the current state (also when
    /// nothing changed since the last save or load). False, with an error line, when it cannot
    /// write; the writes stay in memory so a later save() can retry. Main thread only.
    bool save();
    /// Why the latest save() failed, as its error line says it; empty when it succeeded (or none
    /// has run yet). Main thread only.
    const std::string& lastSaveFailure() const { return saveFailure; }

    /// Every key with its value as text (ints in decimal, floats in shortest round-trip decimal, e.g.
    /// "0.1", "-0", "inf", "nan"), sorted by key in byte order. Main thread only.
    std::vector<std::pair<std::string, std::string>> entries() const;

    /// Looks at `folder`'s store without changing anything on disk: no folder is created, no
    /// file renamed aside or removed, no lock taken. Any thread that owns no Store on `folder`.
    static StoreInspection inspect(const std::filesystem::path& folder);

    /// The folder a game's store lives in: $XDG_DATA_HOME/<name> when XDG_DATA_HOME is set and
    /// absolute, else $HOME/.local/share/<name> when HOME is set and absolute, else
    /// <current directory>/<name>. `gameFolderName` must be one plain path component. When it comes
    /// to the last choice and `whyHere` is given, it is set to a sentence saying so (a player would
    /// not look there). Main thread only (reads the environment).
    static std::filesystem::path defaultFolder(std::string_view gameFolderName, std::string* whyHere = nullptr);

    /// The folder given at construction. Main thread only.
    const std::filesystem::path& folder() const { return dir; }
    /// The main file: folder()/store.dat. Main thread only.
    std::filesystem::path file() const;

private:
    std::filesystem::path backupFile() const;
    void load();
    bool refuseBadKey(std::string_view key, std::string_view what);
    void set(std::string_view key, storeFormat::Value value, std::string_view what);
    const storeFormat::Value* find(std::string_view key, storeFormat::ValueType type) const;
    bool keepAsBackup(const std::string& mainText, std::string& why);
    bool writeFile();
    bool failSave(std::string why);

    std::filesystem::path dir;
    Log& logger;
    storeFormat::Entries values;
    // Set when memory differs from store.dat (or store.dat is missing), so save() need not rewrite
    // an unchanged file and push the real previous state out of store.bak.
    bool dirty = false;
    std::string saveFailure;
};

} // namespace platform
