// Store behaviour with a healthy file: persistence, absent values, types, keys, floats, format.

#include "platform/store/Store.h"
#include "platform/store/Crc32.h"
#include "platform/store/StoreFormat.h"
#include "store/StoreTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

using platform::Log;
using platform::LogLevel;
using platform::ScopedLogCapture;
using platform::Store;
using storetest::readFile;

namespace {

class StoreTest : public ::testing::Test {
protected:
    // Stops at the first line above Info. Info lines are allowed, so a healthy load may still log
    // something.
    bool hasWarningOrError(const ScopedLogCapture& capture) const {
        for (const auto& line : capture.lines())
            if (line.level != LogLevel::Info) return true;
        return false;
    }

    storetest::TempFolder temp;
    Log log{false};
};

TEST_F(StoreTest, SavedValuesSurviveAFreshStoreAndUnsavedOnesDoNot) {
    {
        // The inner scope ends the first store before the second opens, so the values read later
        // come from the disk. Nothing is saved on destruction, which is why "unsaved" must be
        // lost.
        Store store(temp.path(), log);
        store.setInt("unlockItem_1_4", 7);
        // The smallest and largest 32-bit values show that the text form neither overflows nor
        // drops the sign.
        store.setInt("Current_unlockItem_0", std::numeric_limits<std::int32_t>::min());
        store.setInt("max", std::numeric_limits<std::int32_t>::max());
        store.setFloat("musicVolume", 0.75f);
        store.setInt("overwritten", 1);
        store.setInt("overwritten", -2);
        EXPECT_EQ(store.getInt("unlockItem_1_4"), 7) << "writes are seen by reads before save()";
        // This is the first save in the folder, so there is no earlier file to become store.bak.
        // The listing at the end therefore holds store.dat alone.
        ASSERT_TRUE(store.save());
        store.setInt("unsaved", 5);
    }
    ScopedLogCapture capture(log);
    Store store(temp.path(), log);
    EXPECT_EQ(store.getInt("unlockItem_1_4"), 7);
    EXPECT_EQ(store.getInt("Current_unlockItem_0"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.getInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.getFloat("musicVolume"), 0.75f);
    EXPECT_EQ(store.getInt("overwritten"), -2);
    // The absent value -1 differs from both 0 and the unsaved 5, so the check can pass only if the
    // key is really missing.
    EXPECT_EQ(store.getInt("unsaved", -1), -1);
    EXPECT_FALSE(hasWarningOrError(capture));
    // Nothing but the store file is left behind (no temp files).
    EXPECT_THAT(storetest::namesStartingWith(temp.path(), ""), ::testing::ElementsAre("store.dat"));
}

TEST_F(StoreTest, MissingFolderIsCreatedAndMissingFileIsAnEmptyStoreWithoutWarning) {
    ScopedLogCapture capture(log);
    // Three levels are missing, so the constructor has to create the parents as well.
    const auto folder = temp.path() / "a" / "b" / "c";
    Store store(folder, log);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(store.folder(), folder);
    EXPECT_EQ(store.file(), folder / "store.dat");
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(capture.lines().empty());
    // Nothing has been set, yet the save must still write a file, so an empty store also leaves a
    // store.dat.
    ASSERT_TRUE(store.save());
    EXPECT_TRUE(std::filesystem::is_regular_file(store.file()));
}

// Runs the same reads on the store in memory and on one loaded from disk, to show that type and
// absence mean the same in both.
TEST_F(StoreTest, AbsentAndMismatchedTypesReturnTheAbsentValue) {
    Store store(temp.path(), log);
    store.setInt("count", 3);
    store.setFloat("ratio", 2.5f);
    store.setFloat("becomesInt", 1.f);
    store.setInt("becomesInt", 9);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reload");
        // Built in both passes but used only in the second, when it reads the file saved at the
        // end of the first.
        Store reloaded(temp.path(), log);
        const Store& s = pass == 0 ? store : reloaded;
        EXPECT_EQ(s.getInt("missing"), 0);
        EXPECT_EQ(s.getInt("missing", -7), -7);
        EXPECT_EQ(s.getFloat("missing"), 0.f);
        EXPECT_EQ(s.getFloat("missing", 1.5f), 1.5f);
        EXPECT_EQ(s.getInt("Count", -1), -1) << "keys are case-sensitive";
        EXPECT_EQ(s.getFloat("count", -1.f), -1.f) << "an int read as float is absent";
        EXPECT_EQ(s.getInt("ratio", -1), -1) << "a float read as int is absent";
        EXPECT_EQ(s.getInt("becomesInt"), 9) << "the last write decides the type";
        EXPECT_EQ(s.getFloat("becomesInt", -1.f), -1.f);
        // A NaN never equals itself, so the returned absent value is compared by its bits. This
        // also shows that the payload comes back unchanged.
        const float nanAbsent = std::bit_cast<float>(0x7fc0abcdu);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s.getFloat("missing", nanAbsent)), 0x7fc0abcdu);
        // Saves only after the in-memory checks, which puts the file in place for the second pass.
        if (pass == 0) {
            ASSERT_TRUE(store.save());
        }
    }
}

// Compares bits throughout, since == would treat 0 and -0 as equal and a NaN as different from
// itself.
TEST_F(StoreTest, FloatsRoundTripBitExactly) {
    struct Case {
        std::uint32_t bits;
        // Left empty where only the bits matter, such as the NaN patterns; those cases skip the
        // text check below.
        std::optional<const char*> rendered; // what entries() shows, where it is worth pinning
    };
    const Case cases[] = {
        {0x00000000u, "0"},   {0x80000000u, "-0"},       {0x3f800000u, "1"},
        {0x3dcccccdu, "0.1"}, {0x4b800000u, "16777216"}, {0x00000001u, "1e-45"},
        {0x007fffffu, {}},    {0x80000001u, "-1e-45"},   {0x00800000u, {}},
        {0x7f7fffffu, {}},    {0x7f800000u, "inf"},      {0xff800000u, "-inf"},
        {0x7fc00000u, {}},    {0x7fc12345u, {}},         {0xffc00001u, {}},
        {0x7f800001u, {}}, // signalling NaN: must not be quietened on the way
        {0x7fbfffffu, {}},    {0x40490fdbu, {}},
    };
    {
        Store store(temp.path(), log);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            // The 18 patterns become keys f0 to f17. Reading each back at once separates a loss in
            // memory from a loss in the file.
            store.setFloat("f" + std::to_string(i), std::bit_cast<float>(cases[i].bits));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(store.getFloat("f" + std::to_string(i))), cases[i].bits) << i;
        }
        ASSERT_TRUE(store.save());
    }
    Store store(temp.path(), log);
    std::map<std::string, std::string> shown;
    for (const auto& [key, text] : store.entries()) shown[key] = text;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "f" + std::to_string(i);
        SCOPED_TRACE(key);
        // None of the patterns is 99, so a key that got lost cannot pass by way of the absent
        // value.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.getFloat(key, 99.f)), cases[i].bits);
        if (cases[i].rendered) {
            EXPECT_EQ(shown[key], *cases[i].rendered);
        }
    }
}

TEST_F(StoreTest, BadKeysAreRefusedWithAWarningAndChangeNothing) {
    struct Case {
        // A std::string with an explicit length, because one key contains a zero byte. As a plain
        // C string, "nul\0inside" would end after three characters instead of ten.
        std::string key;
        // A part of the expected message. For a forbidden byte it is the hex value, so the
        // two-byte accented letter is reported by its first byte, 0xc3.
        const char* problem;
    };
    const Case cases[] = {
        {"", "empty"},         {"a=b", "'='"},          {"=", "'='"},
        {"tab\there", "0x09"}, {"line\nbreak", "0x0a"}, {std::string("nul\0inside", 10), "0x00"},
        {"del\x7f", "0x7f"},   {"caf\xc3\xa9", "0xc3"},
    };
    Store store(temp.path(), log);
    store.setInt("a", 5);
    ASSERT_TRUE(store.save());
    for (const Case& c : cases) {
        SCOPED_TRACE(storetest::printable(c.key));
        ScopedLogCapture capture(log);
        store.setInt(c.key, 1);
        store.setFloat(c.key, 1.f);
        // One line for each refused call, so two for setInt and setFloat together.
        EXPECT_EQ(capture.lines().size(), 2u);
        for (const auto& line : capture.lines()) {
            EXPECT_EQ(line.level, LogLevel::Warning);
            EXPECT_THAT(line.text, ::testing::HasSubstr(c.problem));
            EXPECT_THAT(line.text, ::testing::HasSubstr("refused"));
            EXPECT_EQ(line.text.find('\n'), std::string::npos) << "the key is escaped in the log line";
        }
        // Reading with a forbidden key is allowed and simply gives the absent value, which also
        // proves that neither write got through.
        EXPECT_EQ(store.getInt(c.key, 42), 42);
        EXPECT_EQ(store.getFloat(c.key, 4.5f), 4.5f);
    }
    EXPECT_EQ(store.getInt("a"), 5);
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_TRUE(store.save());
    ScopedLogCapture capture(log);
    Store reloaded(temp.path(), log);
    // The single entry is "a" from before the loop, so no refused key reached the file through the
    // save above.
    EXPECT_EQ(reloaded.entries().size(), 1u);
    EXPECT_FALSE(hasWarningOrError(capture));
}

TEST_F(StoreTest, EveryAllowedKeySurvivesTheFile) {
    std::string everyChar;
    // Covers printable ASCII without '=', which is 94 characters. The loop ends when c reaches
    // 0x7f, still within range where char is signed.
    for (char c = 0x20; c <= 0x7e; ++c)
        if (c != '=') everyChar += c;
    // Several keys look like parts of the file format. "float b" has index 6 and is stored as an
    // int, giving the line "int float b=3"; it stays readable because a key cannot contain '=', so
    // the first one ends the key.
    const std::vector<std::string> keys = {
        "unlockItem_1_4",
        "Current_unlockItem_0",
        "x",
        " ",
        "  leading and trailing  ",
        "int a",
        "float b",
        "#not a comment",
        "0x3f800000",
        "wrinklefree-store 1 bytes:0 crc32:00000000",
        "\\backslash\"quote",
        std::string(5000, 'k'),
        everyChar,
    };
    ScopedLogCapture capture(log);
    {
        Store store(temp.path(), log);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Alternates the types: even positions hold i - 3, odd ones i + 0.5, so position 0 is
            // -3 and position 1 is 1.5. All the values differ, which exposes keys that were
            // swapped.
            if (i % 2 == 0)
                store.setInt(keys[i], static_cast<std::int32_t>(i) - 3);
            else
                store.setFloat(keys[i], static_cast<float>(i) + 0.5f);
        }
        ASSERT_TRUE(store.save());
    }
    Store store(temp.path(), log);
    EXPECT_FALSE(hasWarningOrError(capture));
    // With equal counts and each key found below, no key was split, merged or added by the file.
    // Stopping here on a mismatch avoids a long list of follow-up failures.
    ASSERT_EQ(store.entries().size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Shortens the trace, since one of the keys is 5000 characters long.
        SCOPED_TRACE(keys[i].substr(0, 40));
        if (i % 2 == 0)
            EXPECT_EQ(store.getInt(keys[i], 99), static_cast<std::int32_t>(i) - 3);
        else
            EXPECT_EQ(store.getFloat(keys[i], 99.f), static_cast<float>(i) + 0.5f);
    }
}

TEST_F(StoreTest, EntriesAreSortedByKeyAndRenderedAsText) {
    Store store(temp.path(), log);
    store.setInt("b", -12);
    store.setFloat("a", 0.1f);
    store.setInt("B", 2147483647);
    store.setFloat("c", -0.f);
    using Pair = std::pair<std::string, std::string>;
    // The order is by byte value, so "B" comes before "a". Ints and floats are sorted together,
    // and the sign of a negative zero is kept in the text.
    EXPECT_THAT(store.entries(),
                ::testing::ElementsAre(Pair{"B", "2147483647"}, Pair{"a", "0.1"}, Pair{"b", "-12"}, Pair{"c", "-0"}));
}

TEST_F(StoreTest, FileIsStableReadableText) {
    {
        Store store(temp.path(), log);
        // The keys are set out of order on purpose: the file must depend on the contents and not
        // on the order of the calls.
        store.setInt("unlockItem_1_4", 7);
        store.setFloat("musicVolume", 0.75f);
        store.setInt("Current_unlockItem_0", -3);
        ASSERT_TRUE(store.save());
    }
    // The checksum is zlib's CRC-32 of the lines after the header, so it can be checked by hand.
    const std::string expected = "wrinklefree-store 1 bytes=83 crc32=fdbd9ada\n"
                                 "int Current_unlockItem_0=-3\n"
                                 "float musicVolume=0x3f400000 0.75\n"
                                 "int unlockItem_1_4=7\n";
    // The length in the header counts the body with its newlines: 28 + 34 + 21 = 83 bytes. A float
    // is stored as its bits with the decimal text after it.
    EXPECT_EQ(readFile(temp.path() / "store.dat"), expected);

    // Loading and saving a changed-and-restored store writes the very same bytes.
    Store store(temp.path(), log);
    // The value goes to 8 and back to 7, so the store has been written to but ends up with the
    // same contents.
    store.setInt("unlockItem_1_4", 8);
    store.setInt("unlockItem_1_4", 7);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(readFile(temp.path() / "store.dat"), expected);
}

// The tests here change environment variables, which belong to the whole process, so the old
// values are kept and put back for the tests that follow.
class DefaultFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // Copied into a string because a later setenv may invalidate the pointer from getenv.
            // nullopt records that the variable was not set, which is different from being empty.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Runs even when a check in the test has failed, so the environment is restored in that case
    // too.
    void TearDown() override {
        for (const auto& [name, value] : saved) setEnv(name, value);
    }
    // An empty string sets an empty variable while nullopt removes it; the folder cases need both.
    // The final 1 lets setenv replace an existing value.
    static void setEnv(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST(StoreFormatTest, AFileRefusedPartWayLeavesNoEntriesBehind) {
    // Whole files (length and checksum right) whose lines go wrong after a good one.
    auto whole = [](const std::string& body) {
        // Room for eight hex digits and the closing zero byte. The %08x keeps leading zeros, so
        // the header always has a checksum of full width.
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", platform::crc32(body));
        return "wrinklefree-store 1 bytes=" + std::to_string(body.size()) + " crc32=" + crc + "\n" + body;
    };
    // Each body begins with a valid "int a=1", so the parser has already accepted one entry when
    // it reaches the bad line.
    const char* bodies[] = {
        "int a=1\nint b=2\nint a=3\n",   // out of order
        "int a=1\nint a=1\n",            // repeated
        "int a=1\nint b=01\n",           // not the canonical text
        "int a=1\nfloat b=0x3f800000\n", // no decimal for humans
        "int a=1\nbool b=1\n",           // unknown type
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        // The entry put in beforehand shows that parse must also discard what the caller passed
        // in, not just what it had read itself.
        platform::storeFormat::Entries entries{{"stale", {}}};
        std::string why;
        EXPECT_FALSE(platform::storeFormat::parse(whole(body), entries, why));
        EXPECT_NE(why, "");
        EXPECT_TRUE(entries.empty()) << entries.size() << " entries left";
    }
}

// The first absolute path wins: XDG_DATA_HOME, then .local/share under HOME, then the current
// folder. Unset, empty and relative values are all passed over.
TEST_F(DefaultFolderTest, FollowsXdgThenHomeThenCurrentFolder) {
    using Opt = std::optional<std::string>;
    const std::filesystem::path cwd = std::filesystem::current_path();
    struct Case {
        Opt xdg;
        Opt home;
        std::filesystem::path expected;
    };
    // With "relative/data" and "/home/u" the first is skipped and the result lies under
    // /home/u/.local/share. With both relative, only the current folder remains.
    const Case cases[] = {
        {"/xdg/data", "/home/u", "/xdg/data/WrinkleFree"},
        {"relative/data", "/home/u", "/home/u/.local/share/WrinkleFree"},
        {"", "/home/u", "/home/u/.local/share/WrinkleFree"},
        {std::nullopt, "/home/u", "/home/u/.local/share/WrinkleFree"},
        {std::nullopt, std::nullopt, cwd / "WrinkleFree"},
        {std::nullopt, "", cwd / "WrinkleFree"},
        {"relative", "relative-home", cwd / "WrinkleFree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
        // Both variables are set or removed in every pass, so nothing carries over from the case
        // before.
        setEnv("XDG_DATA_HOME", c.xdg);
        setEnv("HOME", c.home);
        // A new string for each case, so that an explanation left from an earlier one cannot be
        // mistaken for this one's.
        std::string whyHere;
        EXPECT_EQ(Store::defaultFolder("WrinkleFree", &whyHere), c.expected);
        // Only the last resort is worth a line: the player would not think of looking there.
        if (c.expected == cwd / "WrinkleFree")
            EXPECT_NE(whyHere.find(c.expected.string()), std::string::npos) << whyHere;
        else
            EXPECT_EQ(whyHere, "");
    }
}

} // namespace
