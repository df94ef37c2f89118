// The whole load of a store folder holding fuzzed store.dat and store.bak, then a save and a
// reload. Input: a flags byte (bit 0: store.dat exists, bit 1: store.bak exists, bit 2 / bit 3:
// put store.dat's / store.bak's bytes under a matching header), a byte saying where the rest
// splits between the two files, then their bytes.
// Checks: the store loads store.dat when it is whole, else store.bak when that is, else
// nothing; a damaged file is kept aside byte for byte, never deleted; a save then succeeds,
// and a fresh load of the folder gives the same values without a word.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace {

std::filesystem::path scratch() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        return base / ("wf-fuzz-store-load-" + std::to_string(::getpid()));
    }();
    return dir;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The one file in `folder` whose name starts with `prefix`, or "".
std::string keptAside(const std::filesystem::path& folder, const std::string& prefix) {
    std::string found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(prefix)) {
            if (!found.empty()) fuzzinput::fail("more than one file kept aside for one damaged file");
            found = readFile(e.path());
            if (found.empty()) found = std::string(1, '\0') + "(empty)"; // present, though empty
        }
    }
    return found;
}

std::vector<std::pair<std::string, std::string>> rendered(const platform::storeFormat::Entries& entries) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, value] : entries) out.emplace_back(key, platform::storeFormat::renderValue(value));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned flags = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t split = rest.size() * data[1] / 255;
    std::string mainBytes(rest.substr(0, split));
    std::string backupBytes(rest.substr(split));
    if (flags & 4) mainBytes = fuzzinput::withValidHeader(mainBytes);
    if (flags & 8) backupBytes = fuzzinput::withValidHeader(backupBytes);
    const bool hasMain = flags & 1;
    const bool hasBackup = flags & 2;

    const std::filesystem::path folder = scratch();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (hasMain) writeFile(folder / "store.dat", mainBytes);
    if (hasBackup) writeFile(folder / "store.bak", backupBytes);

    platform::storeFormat::Entries mainEntries, backupEntries;
    std::string why;
    const bool mainGood = hasMain && platform::storeFormat::parse(mainBytes, mainEntries, why);
    const bool backupGood = hasBackup && platform::storeFormat::parse(backupBytes, backupEntries, why);

    platform::Log log(false);
    {
        platform::Store store(folder, log);
        const auto expected = mainGood     ? rendered(mainEntries)
                              : backupGood ? rendered(backupEntries)
                                           : decltype(rendered(mainEntries)){};
        if (store.entries() != expected) fuzzinput::fail("the load did not pick the right file");
        const std::string mainAside = keptAside(folder, "store.dat.damaged-");
        if (hasMain && !mainGood) {
            const std::string want = mainBytes.empty() ? std::string(1, '\0') + "(empty)" : mainBytes;
            if (mainAside != want) fuzzinput::fail("a damaged store.dat was not kept aside as it was");
        } else if (!mainAside.empty()) {
            fuzzinput::fail("a good store.dat was moved aside");
        }
        if (hasBackup && !backupGood && !mainGood) {
            const std::string want = backupBytes.empty() ? std::string(1, '\0') + "(empty)" : backupBytes;
            if (keptAside(folder, "store.bak.damaged-") != want)
                fuzzinput::fail("a damaged store.bak was not kept aside as it was");
        }

        store.setInt("fuzz saved", 1);
        if (!store.save()) fuzzinput::fail("a save into a usable folder failed");
        if (hasBackup && !backupGood && !keptAside(folder, "store.bak.damaged-").size())
            fuzzinput::fail("a damaged store.bak was replaced without being kept aside");
    }
    platform::CapturingLogSink lines;
    log.addSink(&lines);
    {
        platform::Store again(folder, log);
        if (again.getInt("fuzz saved") != 1) fuzzinput::fail("the save did not reload");
        if (!lines.lines().empty()) fuzzinput::fail("a reload after a good save had something to say");
    }
    log.removeSink(&lines);
    std::filesystem::remove_all(folder);
    return 0;
}
