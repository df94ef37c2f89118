#pragma once
// DurableFile: the few POSIX file calls the store needs, with errno turned into readable reasons.
//
// std::fstream cannot fsync, and a save is only durable once both the file and its folder entry
// have reached the disk. Any thread, but the store calls these from the main thread only.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::durableFile {

enum class ReadStatus { Ok, Missing, Failed };

/// Files bigger than this are refused: no store gets near it, and a huge stray file must not
/// exhaust memory at start-up.
inline constexpr std::size_t maxReadBytes = 64u * 1024u * 1024u;

/// Reads the whole regular file. Missing when it does not exist; Failed (with `why`) otherwise,
/// at once for anything that is not a regular file (a FIFO, a device, a folder): never blocks.
ReadStatus readWhole(const std::filesystem::path& file, std::string& out, std::string& why);

/// Replaces whatever is at `file` by a new file, writes `data`, fsyncs and closes it. On failure the partial file
/// is removed and `why` says what went wrong.
bool writeSynced(const std::filesystem::path& file, std::string_view data, std::string& why);

/// Flushes the folder's entries (renames, new names) to disk.
bool syncFolder(const std::filesystem::path& folder, std::string& why);

} // namespace platform::durableFile
