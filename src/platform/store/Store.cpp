/*
 * Holds typed values in memory and keeps them in a folder as a main file plus a last good copy.
 * Construction loads store.dat, or store.bak when that fails; setters change `values` and mark it
 * `dirty`; save() writes the whole map to a temp file and renames it into place. Bad files are
 * moved aside rather than overwritten, and what could not be read or written is logged. inspect()
 * shares the loading code but only reads, returning a report instead of logging.
 */
#include "platform/store/Store.h"

#include "platform/store/DurableFile.h"

#include <bit>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
using storeFormat::Entries;
using storeFormat::Value;
using storeFormat::ValueType;

constexpr const char* mainName = "store.dat";
constexpr const char* backupName = "store.bak";
// Temp names carry the process id, so two processes on one folder never write, rename or delete
// each other's half-written file. A temp file is only renamed into place when complete, so one
// left by a process that no longer runs is an abandoned save and safe to delete.
constexpr std::string_view tempPrefix = "store.dat.tmp";
constexpr std::string_view backupTempPrefix = "store.bak.tmp";

// With process id 4321, tempPrefix gives "store.dat.tmp-4321".
std::string ownTempName(std::string_view prefix) { return std::string(prefix) + "-" + std::to_string(::getpid()); }

// True for "<prefix>-<pid>" when that pid is this process or no process at all, and for the bare
// prefix that older builds used.
bool isAbandonedTemp(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    if (name.empty()) return true;
    if (name.front() != '-') return false;
    name.remove_prefix(1);
    long pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // The number must fill the rest of the name: "store.dat.tmp-12x" stops at the x and is kept.
    // Zero and negative ids are turned down because kill() would take them as process groups.
    if (ec != std::errc() || end != name.data() + name.size() || pid <= 0) return false;
    // Must come before the kill() test, which would find this very process running and so keep a
    // leftover whose dead writer had the same, since reused, id.
    if (pid == ::getpid()) return true;
    // Signal 0 delivers nothing and only tests for existence. Only ESRCH proves the process is
    // gone; EPERM means it runs under another user, so its file stays.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Missing is kept apart from Unusable because only a file that is there needs moving aside, and
// two missing files mean a first start.
enum class LoadResult { Ok, Missing, Unusable };

// Reads and checks one store file. On Unusable, `problem` completes "<file> ...".
LoadResult loadFile(const std::filesystem::path& path, Entries& out, std::string& problem) {
    out.clear();
    std::string text;
    std::string why;
    switch (durableFile::readWhole(path, text, why)) {
    case durableFile::ReadStatus::Missing: return LoadResult::Missing;
    case durableFile::ReadStatus::Failed: problem = "is unreadable (" + why + ")"; return LoadResult::Unusable;
    case durableFile::ReadStatus::Ok: break;
    }
    if (!storeFormat::parse(text, out, why)) {
        // Drops whatever parse() stored before it failed, so no caller ever works with half a
        // file.
        out.clear();
        problem = "is damaged (" + why + ")";
        return LoadResult::Unusable;
    }
    return LoadResult::Ok;
}

// Links are not followed, so a dangling link still counts as a taken name. A lookup error counts
// as absent, which makes save() attempt a write instead of reporting success.
bool pathExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// Renames a bad file to <name>.damaged-<local time>[-n] so it is kept for a developer to look at.
// Returns the new path's text, or an empty string with `why` set.
std::string moveAside(const std::filesystem::path& path, std::string& why) {
    char stamp[32] = "unknown-time";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".damaged-" + stamp;
    std::string target = base;
    // If X.damaged-S is taken, the next tries are X.damaged-S-2, then -3, up to -9999. Several bad
    // files within one second therefore each get a name.
    for (int n = 2; pathExists(target); ++n) {
        if (n > 9999) {
            why = "too many damaged copies named " + base;
            return {};
        }
        target = base + "-" + std::to_string(n);
    }
    // Never over an existing name, even one that appeared since the check above.
#if defined(__EMSCRIPTEN__)
    // The browser build's C library has no renameat2; its file system is the page's own, and
    // the folder is locked, so only the check above guards the name there.
    errno = ENOSYS;
    int rc = -1;
#else
    int rc = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
#endif
    // EINVAL comes from a file system without the no-replace flag and ENOSYS from a system without
    // the call; only then is plain rename used, which would replace an existing target. EEXIST is
    // not retried, so a name taken in the meantime ends as a failure.
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) rc = ::rename(path.c_str(), target.c_str());
    if (rc != 0) {
        why = std::string("could not rename it: ") + std::strerror(errno);
        return {};
    }
    return target;
}

// "moved it to X" or "could not move it aside (why)", for the one warning line.
std::string moveAsideAndDescribe(const std::filesystem::path& path) {
    std::string why;
    const std::string target = moveAside(path, why);
    return target.empty() ? "could not move it aside (" + why + ")" : "moved it to " + target;
}

// A file that is already gone is no error, and a failed removal is ignored because the callers
// have either their own failure to report or a later step that would hit the same obstacle.
void removeLeftover(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

void removeAbandonedTemps(const std::filesystem::path& folder) {
    std::error_code ec;
    // A listing error ends the sweep quietly; leftovers then stay until a later start, and loading
    // goes on.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isAbandonedTemp(name, tempPrefix) || isAbandonedTemp(name, backupTempPrefix)) removeLeftover(it->path());
    }
}
} // namespace

Store::Store(std::filesystem::path folder, Log& log) : dir(std::move(folder)), logger(log) { load(); }

std::filesystem::path Store::file() const { return dir / mainName; }

std::filesystem::path Store::backupFile() const { return dir / backupName; }

// Leaves `values` filled from store.dat, filled from store.bak, or empty. In the first case
// `dirty` is not touched; in the others it is set.
void Store::load() {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        logger.error("Store: cannot create folder " + dir.string() + " (" + ec.message() +
                     "); starting empty, saving will fail");
        dirty = true;
        return;
    }
    // Temp files are never read back, not even complete ones: a save counts only once its rename
    // has happened.
    removeAbandonedTemps(dir);

    const std::string mainPath = file().string();
    const std::string backupPath = backupFile().string();
    std::string mainProblem;
    const LoadResult main = loadFile(file(), values, mainProblem);
    if (main == LoadResult::Ok) return;
    values.clear();

    // From here store.dat does not hold the state we end up with, so the next save() must write.
    dirty = true;
    std::string line = "Store: " + mainPath;
    if (main == LoadResult::Missing) {
        line += " is missing";
    } else {
        // Moving the bad file now frees the name for the next save. If the move fails, writeFile()
        // tries again and refuses to save rather than overwrite the file.
        line += " " + mainProblem + "; " + moveAsideAndDescribe(file());
    }

    std::string backupProblem;
    // The copy is read but not renamed to store.dat. Once store.dat is out of the way, the next
    // save finds nothing to back up and so leaves this store.bak as it is.
    switch (loadFile(backupFile(), values, backupProblem)) {
    case LoadResult::Ok: line += "; loaded the last good copy " + backupPath; break;
    case LoadResult::Missing:
        // `dirty` is already set here, so the first save() creates the file even if no value was
        // set.
        if (main == LoadResult::Missing) return; // a first start: nothing to say
        line += "; there is no last good copy " + backupPath + ", starting empty";
        break;
    case LoadResult::Unusable:
        values.clear();
        line += "; the last good copy " + backupPath + " " + backupProblem +
                (main == LoadResult::Unusable ? " too; " : "; ") + moveAsideAndDescribe(backupFile()) +
                "; starting empty";
        break;
    }
    logger.warning(line);
}

// Returns true when the key was refused, and the caller must then stop. `what` names the setter
// for the warning.
bool Store::refuseBadKey(std::string_view key, std::string_view what) {
    const auto problem = storeFormat::keyProblem(key);
    if (!problem) return false;
    logger.warning("Store: refused " + std::string(what) + " of key \"" + storeFormat::displayKey(key) +
                   "\": " + *problem);
    return true;
}

// Both setters end here. A refused key changes nothing, and setting an equal value leaves `dirty`
// alone, so repeating a setting causes no disk write. The new value brings its own type: setFloat
// on an integer key turns it into a float key.
void Store::set(std::string_view key, Value value, std::string_view what) {
    if (refuseBadKey(key, what)) return;
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), value);
        dirty = true;
    } else if (it->second != value) {
        it->second = value;
        dirty = true;
    }
}

// A key of the other type counts as absent, so getFloat on a key written by setInt returns the
// caller's `absent`. The pointer leads into `values`; use it before anything changes the map.
const Value* Store::find(std::string_view key, ValueType type) const {
    auto it = values.find(key);
    return it != values.end() && it->second.type == type ? &it->second : nullptr;
}

std::int32_t Store::getInt(std::string_view key, std::int32_t absent) const {
    const Value* v = find(key, ValueType::Int);
    // `bits` holds the raw 32-bit pattern: setInt(-1) stores 0xFFFFFFFF, which becomes -1 again
    // here.
    return v ? std::bit_cast<std::int32_t>(v->bits) : absent;
}

float Store::getFloat(std::string_view key, float absent) const {
    const Value* v = find(key, ValueType::Float);
    // Reinterprets rather than converts: 1.0f is held as 0x3F800000, and a numeric conversion
    // would return 1065353216.
    return v ? std::bit_cast<float>(v->bits) : absent;
}

void Store::setInt(std::string_view key, std::int32_t value) {
    set(key, Value{ValueType::Int, std::bit_cast<std::uint32_t>(value)}, "setInt");
}

void Store::setFloat(std::string_view key, float value) {
    set(key, Value{ValueType::Float, std::bit_cast<std::uint32_t>(value)}, "setFloat");
}

// Call only while store.dat is still in place and `mainText`, its content, has parsed well. The
// copy is prepared under a temp name and renamed over store.bak, so a failure on the way leaves a
// good older copy untouched. On false, `why` is set.
bool Store::keepAsBackup(const std::string& mainText, std::string& why) {
    // A damaged last good copy is evidence, like a damaged store.dat: kept aside, never replaced
    // without a word.
    Entries old;
    std::string problem;
    if (loadFile(backupFile(), old, problem) == LoadResult::Unusable)
        logger.warning("Store: the last good copy " + backupFile().string() + " " + problem + "; " +
                       moveAsideAndDescribe(backupFile()) + " before saving");
    const std::filesystem::path backupTemp = dir / ownTempName(backupTempPrefix);
    // link() fails on an existing name, so a leftover would needlessly force the full copy.
    removeLeftover(backupTemp);
    // A hard link costs no copy and no extra fsync; file systems without links get a real copy.
    if (::link(file().c_str(), backupTemp.c_str()) != 0 && !durableFile::writeSynced(backupTemp, mainText, why))
        return false;
    std::error_code ec;
    // After a successful link, store.bak and store.dat name the same file. That works because
    // saving renames a new file over store.dat; writing into store.dat in place would change the
    // backup too.
    std::filesystem::rename(backupTemp, backupFile(), ec);
    if (ec) {
        why = "cannot rename " + backupTemp.string() + ": " + ec.message();
        removeLeftover(backupTemp);
        return false;
    }
    return true;
}

bool Store::save() {
    saveFailure.clear();
    // Having nothing to save is not enough: if store.dat was deleted while the game ran, it is
    // written again from memory.
    if (!dirty && pathExists(file())) return true;
    if (writeFile()) return true;
    if (saveFailure.empty()) saveFailure = "could not save " + file().string();
    return false;
}

// Always returns false, so writeFile() can log, record the reason and leave in one statement.
bool Store::failSave(std::string why) {
    logger.error("Store: " + why);
    saveFailure = std::move(why);
    return false;
}

// The order protects the data: the new file is complete and flushed first, then the old one is
// kept, then the rename swaps them, then the folder is flushed. With a good store.dat on disk, a
// crash before the swap still leaves that file in place.
bool Store::writeFile() {
    const std::filesystem::path mainPath = file();

    const std::string failure = "could not save " + mainPath.string() + ": ";
    const std::filesystem::path temp = dir / ownTempName(tempPrefix);
    std::string why;
    // A full disk fails here, before either existing file has been touched.
    if (!durableFile::writeSynced(temp, storeFormat::serialize(values), why)) return failSave(failure + why);

    // The file about to be replaced becomes the last good copy, but only if it really is good:
    // otherwise the older store.bak is worth more, and the bad file is kept aside, not overwritten.
    std::string oldText;
    // Reads the disk again instead of relying on what load() saw, since the file may have been
    // changed or damaged since then.
    const durableFile::ReadStatus oldStatus = durableFile::readWhole(mainPath, oldText, why);
    if (oldStatus != durableFile::ReadStatus::Missing) {
        Entries old;
        std::string whyNot;
        if (oldStatus == durableFile::ReadStatus::Ok && storeFormat::parse(oldText, old, whyNot)) {
            // Failing to keep the old state is only a warning, because losing the new one would
            // cost more.
            if (!keepAsBackup(oldText, why))
                logger.warning("Store: could not keep the previous " + mainPath.string() + " as " +
                               backupFile().string() + " (" + why + "); saving without it");
        } else {
            // `whyNot` was filled by parse() and `why` by readWhole(), so the message takes the
            // one from the step that failed.
            const std::string problem = oldStatus == durableFile::ReadStatus::Ok ? "is damaged (" + whyNot + ")"
                                                                                 : "is unreadable (" + why + ")";
            std::string moveWhy;
            const std::string target = moveAside(mainPath, moveWhy);
            // Going on would let the rename below destroy the bad file. The save is given up
            // instead, and the values stay in memory for another try.
            if (target.empty()) {
                removeLeftover(temp);
                return failSave(failure + "the file on disk " + problem + " and could not be moved aside (" + moveWhy +
                                "), so it was left alone");
            }
            logger.warning("Store: " + mainPath.string() + " " + problem + " since it was loaded; moved it to " +
                           target + " before saving");
        }
    }

    std::error_code ec;
    // Both names are in one folder, so the rename replaces store.dat in a single step and a reader
    // sees either the old file or the new one.
    std::filesystem::rename(temp, mainPath, ec);
    if (ec) {
        removeLeftover(temp);
        return failSave(failure + "cannot rename " + temp.string() + ": " + ec.message());
    }
    // The new file is already in place here, but a power cut could still undo the rename, so the
    // save is not reported as done.
    if (!durableFile::syncFolder(dir, why)) return failSave(failure + why);
    // Cleared last, so after any failure above, pending changes still count as unsaved and the
    // next save() writes them.
    dirty = false;
    return true;
}

namespace {
std::vector<std::pair<std::string, std::string>> rendered(const Entries& values) {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(values.size());
    for (const auto& [key, value] : values) out.emplace_back(key, storeFormat::renderValue(value));
    return out;
}
} // namespace

std::vector<std::pair<std::string, std::string>> Store::entries() const { return rendered(values); }

// Changes nothing on disk: no folder is created, no temp file swept and no bad file moved aside. A
// missing folder is not listed as a problem; the report just comes back with `folderExists` not
// set.
StoreInspection Store::inspect(const std::filesystem::path& folder) {
    StoreInspection report;
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    // Tested before `ec`, since a missing path can set the error code as well.
    if (status.type() == std::filesystem::file_type::not_found) return report;
    if (ec) {
        report.problems.push_back("cannot look at " + folder.string() + ": " + ec.message());
        return report;
    }
    if (status.type() != std::filesystem::file_type::directory) {
        report.problems.push_back(folder.string() + " is not a folder");
        return report;
    }
    report.folderExists = true;
    const std::filesystem::path mainPath = folder / mainName;
    const std::filesystem::path backupPath = folder / backupName;
    Entries main, backup;
    std::string mainProblem, backupProblem;
    const LoadResult mainResult = loadFile(mainPath, main, mainProblem);
    // Loaded even when store.dat is good, so that a damaged last good copy is reported before it
    // is needed.
    const LoadResult backupResult = loadFile(backupPath, backup, backupProblem);
    if (mainResult == LoadResult::Ok) {
        report.entries = rendered(main);
        report.source = mainPath;
    } else if (mainResult == LoadResult::Unusable) {
        report.problems.push_back(mainPath.string() + " " + mainProblem);
    } else if (backupResult != LoadResult::Missing) {
        // Missing counts as a problem only when a store.bak exists, good or bad. With neither file
        // the folder is simply unused.
        report.problems.push_back(mainPath.string() + " is missing");
    }
    if (backupResult == LoadResult::Unusable) {
        report.problems.push_back("the last good copy " + backupPath.string() + " " + backupProblem);
    } else if (backupResult == LoadResult::Ok && mainResult != LoadResult::Ok) {
        // Same preference as load(): the copy's entries are shown only when store.dat gave none.
        report.entries = rendered(backup);
        report.source = backupPath;
    } else if (backupResult == LoadResult::Missing && mainResult == LoadResult::Unusable) {
        report.problems.push_back("there is no last good copy " + backupPath.string());
    }
    return report;
}

// Only works out a path; the folder is created when a Store is built on it. With XDG_DATA_HOME
// unset and HOME=/home/u, the name "pond" gives /home/u/.local/share/pond. An empty or relative
// variable is skipped. `whyHere` is written only for the current-folder fallback.
std::filesystem::path Store::defaultFolder(std::string_view gameFolderName, std::string* whyHere) {
    // The caller must ensure this, as the assert disappears in NDEBUG builds. A name such as "/x"
    // would replace the base path when joined, and ".." would climb out of it.
    assert(!gameFolderName.empty() && gameFolderName != "." && gameFolderName != ".." &&
           gameFolderName.find('/') == std::string_view::npos && "gameFolderName must be one plain path component");
    const std::filesystem::path leaf{std::string(gameFolderName)};
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr) {
        const std::filesystem::path base(xdg);
        if (base.is_absolute()) return base / leaf;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr) {
        const std::filesystem::path base(home);
        if (base.is_absolute()) return base / ".local" / "share" / leaf;
    }
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    // If even the current folder cannot be determined, the bare relative name is used.
    const std::filesystem::path here = ec ? leaf : cwd / leaf;
    if (whyHere)
        *whyHere = "neither XDG_DATA_HOME nor HOME names an absolute folder, so the save goes in the current "
                   "folder: " +
                   here.string();
    return here;
}

} // namespace platform
