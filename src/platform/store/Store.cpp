#include "platform/store/Store.h"

#include "platform/store/DurableFile.h"

#include <bit>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace platform {

namespace {
using storeFormat::Entries;
using storeFormat::Value;
using storeFormat::ValueType;

constexpr const char* mainName = "store.dat";
constexpr const char* backupName = "store.bak";
// Both temp names are only ever renamed into place when complete, so a leftover one is an
// abandoned save and safe to delete.
constexpr const char* tempName = "store.dat.tmp";
constexpr const char* backupTempName = "store.bak.tmp";

enum class LoadResult { Ok, Missing, Unusable };

// Reads and checks one store file. On Unusable, `problem` completes "<file> ...".
LoadResult loadFile(const std::filesystem::path& path, Entries& out, std::string& problem) {
    std::string text;
    std::string why;
    switch (durableFile::readWhole(path, text, why)) {
    case durableFile::ReadStatus::Missing: return LoadResult::Missing;
    case durableFile::ReadStatus::Failed: problem = "is unreadable (" + why + ")"; return LoadResult::Unusable;
    case durableFile::ReadStatus::Ok: break;
    }
    if (!storeFormat::parse(text, out, why)) {
        problem = "is damaged (" + why + ")";
        return LoadResult::Unusable;
    }
    return LoadResult::Ok;
}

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
    for (int n = 2; pathExists(target); ++n) {
        if (n > 9999) {
            why = "too many damaged copies named " + base;
            return {};
        }
        target = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) {
        why = "could not rename it: " + ec.message();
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

void removeLeftover(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
} // namespace

Store::Store(std::filesystem::path folder, Log& log) : dir(std::move(folder)), logger(log) { load(); }

std::filesystem::path Store::file() const { return dir / mainName; }

std::filesystem::path Store::backupFile() const { return dir / backupName; }

void Store::load() {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        logger.error("Store: cannot create folder " + dir.string() + " (" + ec.message() +
                     "); starting empty, saving will fail");
        dirty = true;
        return;
    }
    removeLeftover(dir / tempName);
    removeLeftover(dir / backupTempName);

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
        line += " " + mainProblem + "; " + moveAsideAndDescribe(file());
    }

    std::string backupProblem;
    switch (loadFile(backupFile(), values, backupProblem)) {
    case LoadResult::Ok: line += "; loaded the last good copy " + backupPath; break;
    case LoadResult::Missing:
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

bool Store::refuseBadKey(std::string_view key, std::string_view what) {
    const auto problem = storeFormat::keyProblem(key);
    if (!problem) return false;
    logger.warning("Store: refused " + std::string(what) + " of key \"" + storeFormat::displayKey(key) +
                   "\": " + *problem);
    return true;
}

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

const Value* Store::find(std::string_view key, ValueType type) const {
    auto it = values.find(key);
    return it != values.end() && it->second.type == type ? &it->second : nullptr;
}

std::int32_t Store::getInt(std::string_view key, std::int32_t absent) const {
    const Value* v = find(key, ValueType::Int);
    return v ? std::bit_cast<std::int32_t>(v->bits) : absent;
}

float Store::getFloat(std::string_view key, float absent) const {
    const Value* v = find(key, ValueType::Float);
    return v ? std::bit_cast<float>(v->bits) : absent;
}

void Store::setInt(std::string_view key, std::int32_t value) {
    set(key, Value{ValueType::Int, std::bit_cast<std::uint32_t>(value)}, "setInt");
}

void Store::setFloat(std::string_view key, float value) {
    set(key, Value{ValueType::Float, std::bit_cast<std::uint32_t>(value)}, "setFloat");
}

bool Store::keepAsBackup(const std::string& mainText, std::string& why) {
    const std::filesystem::path backupTemp = dir / backupTempName;
    removeLeftover(backupTemp);
    // A hard link costs no copy and no extra fsync; file systems without links get a real copy.
    if (::link(file().c_str(), backupTemp.c_str()) != 0 && !durableFile::writeSynced(backupTemp, mainText, why))
        return false;
    std::error_code ec;
    std::filesystem::rename(backupTemp, backupFile(), ec);
    if (ec) {
        why = "cannot rename " + backupTemp.string() + ": " + ec.message();
        removeLeftover(backupTemp);
        return false;
    }
    return true;
}

bool Store::save() {
    const std::filesystem::path mainPath = file();
    if (!dirty && pathExists(mainPath)) return true;

    const std::string failure = "Store: could not save " + mainPath.string() + ": ";
    const std::filesystem::path temp = dir / tempName;
    std::string why;
    if (!durableFile::writeSynced(temp, storeFormat::serialize(values), why)) {
        logger.error(failure + why);
        return false;
    }

    // The file about to be replaced becomes the last good copy, but only if it really is good:
    // otherwise the older store.bak is worth more, and the bad file is kept aside, not overwritten.
    std::string oldText;
    const durableFile::ReadStatus oldStatus = durableFile::readWhole(mainPath, oldText, why);
    if (oldStatus != durableFile::ReadStatus::Missing) {
        Entries old;
        std::string whyNot;
        if (oldStatus == durableFile::ReadStatus::Ok && storeFormat::parse(oldText, old, whyNot)) {
            if (!keepAsBackup(oldText, why))
                logger.warning("Store: could not keep the previous " + mainPath.string() + " as " +
                               backupFile().string() + " (" + why + "); saving without it");
        } else {
            const std::string problem = oldStatus == durableFile::ReadStatus::Ok ? "is damaged (" + whyNot + ")"
                                                                                 : "is unreadable (" + why + ")";
            std::string moveWhy;
            const std::string target = moveAside(mainPath, moveWhy);
            if (target.empty()) {
                logger.error(failure + "the file on disk " + problem + " and could not be moved aside (" + moveWhy +
                             "), so it was left alone");
                removeLeftover(temp);
                return false;
            }
            logger.warning("Store: " + mainPath.string() + " " + problem + " since it was loaded; moved it to " +
                           target + " before saving");
        }
    }

    std::error_code ec;
    std::filesystem::rename(temp, mainPath, ec);
    if (ec) {
        logger.error(failure + "cannot rename " + temp.string() + ": " + ec.message());
        removeLeftover(temp);
        return false;
    }
    if (!durableFile::syncFolder(dir, why)) {
        logger.error(failure + why);
        return false;
    }
    dirty = false;
    return true;
}

std::vector<std::pair<std::string, std::string>> Store::entries() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(values.size());
    for (const auto& [key, value] : values) out.emplace_back(key, storeFormat::renderValue(value));
    return out;
}

std::filesystem::path Store::defaultFolder(std::string_view gameFolderName) {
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
    return ec ? leaf : cwd / leaf;
}

} // namespace platform
