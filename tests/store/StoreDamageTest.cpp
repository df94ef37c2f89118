// Store behaviour when the disk is not on its side: damaged files, missing copies, unwritable folders.

#include "platform/store/Store.h"
#include "store/StoreTestSupport.h"
#include "support/ChildProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <random>
#include <string>
#include <vector>

using platform::Log;
using platform::LogLevel;
using platform::ScopedLogCapture;
using platform::Store;
using storetest::namesStartingWith;
using storetest::readFile;
using storetest::writeFile;
using ::testing::HasSubstr;
using ::testing::SizeIs;

namespace {

// Two saved states: A first, then B, so store.bak holds A and store.dat holds B.
void saveA(Store& store) {
    // Both helpers only set values in memory; the caller still has to call save(). 0.25 and 0.5
    // are exact in binary, so the float comparisons elsewhere need no tolerance.
    store.setInt("level", 1);
    store.setFloat("volume", 0.25f);
}

// B changes both of A's values and adds a key, so a store that wrongly holds B fails every check
// in expectA.
void saveB(Store& store) {
    store.setInt("level", 2);
    store.setFloat("volume", 0.5f);
    store.setInt("coins", 300);
}

// Takes a const reference so it also accepts a temporary Store. The absent value -1 for coins
// separates a key that does not exist from one stored as 0.
void expectA(const Store& store) {
    EXPECT_EQ(store.getInt("level"), 1);
    EXPECT_EQ(store.getFloat("volume"), 0.25f);
    EXPECT_EQ(store.getInt("coins", -1), -1);
}

// Collects everything above Info, errors included. A check for exactly one line therefore also
// rules out an additional Error line next to the expected warning.
std::vector<std::string> warnings(const ScopedLogCapture& capture) {
    std::vector<std::string> out;
    for (const auto& line : capture.lines())
        if (line.level != LogLevel::Info) out.push_back(line.text);
    return out;
}

// Each test gets its own temporary folder and log. Tests that loop over cases make one subfolder
// per case, so files moved aside in one case cannot disturb the counts in the next.
class StoreDamageTest : public ::testing::Test {
protected:
    // Leaves folder/store.dat = B and folder/store.bak = A; returns B's bytes.
    std::string saveAThenB(const std::filesystem::path& folder) {
        // The constructor creates the folder if needed. The first save writes A to store.dat; the
        // second finds A there, turns it into store.bak and writes B.
        Store store(folder, log);
        saveA(store);
        EXPECT_TRUE(store.save());
        saveB(store);
        EXPECT_TRUE(store.save());
        // Saving again without a change must not push A out of the last good copy.
        EXPECT_TRUE(store.save());
        return readFile(folder / "store.dat");
    }

    storetest::TempFolder temp;
    Log log{false};
};

// Each damaged variant is derived from a real saved file and put in place of store.dat, with A
// waiting in store.bak. Loading must give A, never B or a mixture, move the bad bytes aside
// unchanged and say so in a single line.
TEST_F(StoreDamageTest, DamagedFileIsKeptAsideAndTheLastGoodCopyLoaded) {
    // This folder only supplies the bytes of B. Saving the same state gives the same bytes in
    // every case folder, so variants cut from this copy fit there too.
    const std::string good = saveAThenB(temp.path() / "probe");
    // For B the header is 43 characters, so headerEnd is 43, headerEnd - 1 is the last checksum
    // digit and the body starts at 44.
    const std::size_t headerEnd = good.find('\n');
    auto truncated = [&](std::size_t n) { return good.substr(0, n); };
    // Changing the lowest bit keeps the file length the same, so a length check alone cannot find
    // this kind of damage.
    auto flipped = [&](std::size_t at) {
        std::string s = good;
        s[at] = static_cast<char>(s[at] ^ 0x01);
        return s;
    };
    // The fixed seed gives the same 300 bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string garbage(300, '\0');
    for (char& c : garbage) c = static_cast<char>(rng());
    std::string otherVersion = good;
    // The first " 1 " is the version in the header. The checksum covers only the lines after the
    // header, so length and checksum still match and the version alone is the reason to refuse the
    // file.
    otherVersion.replace(otherVersion.find(" 1 "), 3, " 2 ");

    struct Case {
        const char* name;
        std::string bytes;
    };
    // B has a 54-byte body and 98 bytes in all. The mid-body cut is thus at 98 / 2 + 3 = 52, eight
    // bytes into the body, leaving "int coin". Flipping the first byte of "level" gives "mevel", a
    // well-formed line still in sorted order, which only the checksum can expose.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"truncated to 1 byte", truncated(1)},
        {"truncated in header", truncated(headerEnd - 3)},
        {"truncated before header end", truncated(headerEnd)},
        {"truncated after header", truncated(headerEnd + 1)},
        {"truncated mid-body", truncated(good.size() / 2 + 3)},
        {"last newline missing", truncated(good.size() - 1)},
        {"flipped first byte", flipped(0)},
        {"flipped length digit", flipped(good.find("bytes=") + 6)},
        {"flipped checksum digit", flipped(headerEnd - 1)},
        {"flipped byte in a key", flipped(good.find("level"))},
        {"flipped byte in float bits", flipped(good.find("=0x") + 5)},
        {"flipped byte in float decimal", flipped(good.find(" 0.5") + 3)},
        {"flipped last byte", flipped(good.size() - 1)},
        {"extra line appended", good + "int coins=9\n"},
        {"other format version", otherVersion},
        {"garbage", garbage},
        {"text without header", "level=2\nvolume=0.5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The address difference is the index of the case, giving folders "0", "1" and so on. It
        // works only because c is a reference into the vector; a copy would give a meaningless
        // distance.
        const std::filesystem::path folder = temp.path() / std::to_string(&c - cases.data());
        saveAThenB(folder);
        writeFile(folder / "store.dat", c.bytes);

        // The load happens in the Store constructor, so the capture has to exist first or the
        // warning would be missed.
        ScopedLogCapture capture(log);
        Store store(folder, log);
        expectA(store);
        const auto lines = warnings(capture);
        // An ASSERT rather than an EXPECT, because the checks below index element 0. The same goes
        // for the list of damaged files.
        ASSERT_THAT(lines, SizeIs(1));
        const auto damaged = namesStartingWith(folder, "store.dat.damaged-");
        ASSERT_THAT(damaged, SizeIs(1));
        EXPECT_EQ(readFile(folder / damaged[0]), c.bytes) << "the damaged file is kept as it was";
        // The trailing space matters: without it the path would also match as the beginning of the
        // longer "store.dat.damaged-" name, and the original file might not be named at all.
        EXPECT_THAT(lines[0], HasSubstr((folder / "store.dat").string() + " "));
        EXPECT_THAT(lines[0], HasSubstr((folder / damaged[0]).string()));
        EXPECT_THAT(lines[0], HasSubstr("loaded the last good copy " + (folder / "store.bak").string()));

        // The fallback state is saved normally from here on.
        ASSERT_TRUE(store.save());
        // Nothing was set after the fallback load, yet save() must have written store.dat again.
        // If it had skipped the write, this load would find the file missing and warn about it.
        ScopedLogCapture again(log);
        Store reloaded(folder, log);
        expectA(reloaded);
        EXPECT_THAT(warnings(again), SizeIs(0));
        EXPECT_THAT(namesStartingWith(folder, "store.dat.damaged-"), SizeIs(1));
    }
}

// Tries every length from 0 up to one byte short of the whole file; the full length is left out
// because it is valid and would load B.
TEST_F(StoreDamageTest, TruncationAtEveryByteIsDetectedAndEachDamagedFileKept) {
    const std::string good = saveAThenB(temp.path());
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE("truncated to " + std::to_string(n) + " bytes");
        // The previous pass moved its damaged file aside, so this creates store.dat anew. Nothing
        // in the loop calls save(), which keeps A in store.bak for every length.
        writeFile(temp.path() / "store.dat", good.substr(0, n));
        ScopedLogCapture capture(log);
        Store store(temp.path(), log);
        expectA(store);
        EXPECT_THAT(warnings(capture), SizeIs(1));
    }
    // Same second, same base name: every damaged file still gets a name of its own.
    EXPECT_THAT(namesStartingWith(temp.path(), "store.dat.damaged-"), SizeIs(good.size()));
}

// Combines the states of the two files. Where store.bak is whole, A must come back; where it is
// damaged or gone, the store must be empty rather than partly filled.
TEST_F(StoreDamageTest, WhenNoGoodCopyIsLeftTheStoreStartsEmptyAndSaysSo) {
    enum class Setup { MainDamagedNoBackup, BothDamaged, MainMissing, MainMissingBackupDamaged, MainIsAFolder };
    // All the fragments must appear in one log line. The two counts say how many files of each
    // kind must have been moved aside; a missing file adds nothing.
    struct Case {
        const char* name;
        Setup setup;
        bool expectA;
        std::vector<const char*> fragments;
        std::size_t damagedMain;
        std::size_t damagedBackup;
    };
    const Case cases[] = {
        {"main damaged, no last good copy",
         Setup::MainDamagedNoBackup,
         false,
         {"no last good copy", "starting empty"},
         1,
         0},
        {"both damaged", Setup::BothDamaged, false, {"store.bak is damaged", "starting empty"}, 1, 1},
        {"main missing", Setup::MainMissing, true, {"store.dat is missing", "loaded the last good copy"}, 0, 0},
        {"main missing, backup damaged",
         Setup::MainMissingBackupDamaged,
         false,
         {"store.dat is missing", "store.bak is damaged", "starting empty"},
         0,
         1},
        {"main is a folder", Setup::MainIsAFolder, true, {"unreadable", "loaded the last good copy"}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = temp.path() / std::to_string(&c - cases);
        saveAThenB(folder);
        switch (c.setup) {
        case Setup::MainDamagedNoBackup:
            std::filesystem::remove(folder / "store.bak");
            writeFile(folder / "store.dat", "junk");
            break;
        case Setup::BothDamaged:
            writeFile(folder / "store.dat", "junk");
            // Thirty bytes end inside the header, just after the "c" of "crc32", so the backup is
            // damaged by truncation while the main file holds text of another kind.
            writeFile(folder / "store.bak", readFile(folder / "store.bak").substr(0, 30));
            break;
        // A missing store.dat is worth a warning only because store.bak is there. With neither
        // file present the load is silent, as for a first start.
        case Setup::MainMissing: std::filesystem::remove(folder / "store.dat"); break;
        case Setup::MainMissingBackupDamaged:
            std::filesystem::remove(folder / "store.dat");
            writeFile(folder / "store.bak", "junk");
            break;
        // A folder cannot be read as a file but still occupies the name, so it counts as a damaged
        // main file and is moved aside like one.
        case Setup::MainIsAFolder:
            std::filesystem::remove(folder / "store.dat");
            std::filesystem::create_directory(folder / "store.dat");
            break;
        }
        ScopedLogCapture capture(log);
        Store store(folder, log);
        if (c.expectA)
            expectA(store);
        else
            EXPECT_TRUE(store.entries().empty());
        const auto lines = warnings(capture);
        // One line even when both files are bad: the load reports everything it found and what it
        // did in a single message.
        ASSERT_THAT(lines, SizeIs(1));
        for (const char* fragment : c.fragments) EXPECT_THAT(lines[0], HasSubstr(fragment));
        EXPECT_THAT(namesStartingWith(folder, "store.dat.damaged-"), SizeIs(c.damagedMain));
        EXPECT_THAT(namesStartingWith(folder, "store.bak.damaged-"), SizeIs(c.damagedBackup));
        // The prefix covers leftovers of both store.dat and store.bak. Whatever was moved has to
        // be named in the line, so that a reader of the log can find it.
        for (const auto& name : namesStartingWith(folder, "store.")) {
            if (name.find(".damaged-") != std::string::npos) {
                EXPECT_THAT(lines[0], HasSubstr(name));
            }
        }
    }
}

// Here the damage happens between two saves of a living store. save() must look at what is on disk
// before making it the last good copy, otherwise the foreign text would replace A in store.bak.
TEST_F(StoreDamageTest, FileDamagedWhileRunningIsKeptAsideAndNeverBecomesTheLastGoodCopy) {
    Store store(temp.path(), log);
    saveA(store);
    ASSERT_TRUE(store.save());
    saveB(store);
    ASSERT_TRUE(store.save());
    writeFile(temp.path() / "store.dat", "overwritten by something else");

    // Level 3 is in neither A nor B, so a later load that returns it can only have read the file
    // written by the next save.
    store.setInt("level", 3);
    // Starting the capture after the earlier saves limits it to what the save below reports.
    ScopedLogCapture capture(log);
    ASSERT_TRUE(store.save());
    const auto lines = warnings(capture);
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_THAT(lines[0], HasSubstr("damaged"));
    const auto damaged = namesStartingWith(temp.path(), "store.dat.damaged-");
    ASSERT_THAT(damaged, SizeIs(1));
    EXPECT_EQ(readFile(temp.path() / damaged[0]), "overwritten by something else");

    EXPECT_EQ(Store(temp.path(), log).getInt("level"), 3);
    // store.bak still holds A rather than the damaged file.
    std::filesystem::remove(temp.path() / "store.dat");
    // With store.dat removed the load has to use store.bak. B would show level 2 and the new state
    // level 3, so only A passes.
    expectA(Store(temp.path(), log));
}

// Covers a folder that vanishes after a successful start and one that could never be made. In
// both, save() must return false, log an error and keep the values for a later attempt.
TEST_F(StoreDamageTest, SaveFailsWithAnErrorLineWhenTheFolderIsGone) {
    enum class Setup { ReplacedByFile, CannotBeCreated };
    for (Setup setup : {Setup::ReplacedByFile, Setup::CannotBeCreated}) {
        SCOPED_TRACE(setup == Setup::ReplacedByFile ? "folder replaced by a file" : "folder cannot be created");
        const std::filesystem::path base = temp.path() / (setup == Setup::ReplacedByFile ? "replaced" : "blocked");
        // In the first case base is the store folder itself; in the second it is the parent, and
        // the file put there prevents the folder from being created beneath it.
        const std::filesystem::path folder = setup == Setup::ReplacedByFile ? base : base / "store";
        if (setup == Setup::CannotBeCreated) writeFile(base, "a file where a folder should be");

        // The failure to create the folder is logged from the constructor, which does not throw,
        // so the store stays usable in memory.
        ScopedLogCapture capture(log);
        Store store(folder, log);
        if (setup == Setup::CannotBeCreated) {
            EXPECT_TRUE(capture.contains(LogLevel::Error, "cannot create folder"));
        }
        store.setInt("level", 4);
        if (setup == Setup::ReplacedByFile) {
            std::filesystem::remove_all(folder);
            writeFile(folder, "not a folder");
        }
        // Drops the lines logged by the constructor, so the error looked for below must come from
        // save().
        capture.clear();
        EXPECT_FALSE(store.save());
        EXPECT_TRUE(capture.contains(LogLevel::Error, "could not save " + store.file().string()));
        EXPECT_EQ(store.getInt("level"), 4) << "a failed save loses nothing in memory";

        // Once the folder is usable again the same writes are saved.
        std::filesystem::remove(base);
        // In both cases base was a plain file until the line above removed it. This call makes the
        // parent as well when folder is base / "store".
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(store.save());
        EXPECT_EQ(Store(folder, log).getInt("level"), 4);
    }
}

// The failing save runs in a child process, because the change of user or permissions must not
// affect the rest of the tests. Its findings come back as printed text and an exit code.
TEST_F(StoreDamageTest, SaveFailsWithAnErrorLineWhenTheFolderIsReadOnly) {
    {
        Store store(temp.path(), log);
        saveA(store);
        ASSERT_TRUE(store.save());
    }
    // Root writes anywhere, so as root the child becomes "nobody" in a folder that stays root's;
    // otherwise it makes the folder read-only itself.
    testsupport::ChildOptions asNobody;
    asNobody.unprivileged = true;
    const std::filesystem::path folder = temp.path();
    const bool root = ::geteuid() == 0;
    const auto child = testsupport::runInChild(
        [&] {
            // Mode 0500 lets the owner list and enter the folder but not create, rename or remove
            // names in it. Exit code 3 keeps a failed set-up apart from a wrong result.
            if (!root && ::chmod(folder.c_str(), 0500) != 0) return 3;
            Log childLog(false);
            Store store(folder, childLog);
            saveB(store);
            ScopedLogCapture capture(childLog);
            // save() has its own statement because the order in which printf's arguments are
            // evaluated is unspecified, and the failure text and line count must be read after it.
            const bool saved = store.save();
            std::printf("saved=%d\nfailure=%s\nlines=%d\n", saved ? 1 : 0, store.lastSaveFailure().c_str(),
                        capture.count("could not save"));
            return 0;
        },
        asNobody);
    ::chmod(folder.c_str(), 0700);
    // The permissions are restored before this point, so skipping does not leave a read-only
    // folder behind for the clean-up.
    if (child.couldNotDropPrivileges) GTEST_SKIP() << "cannot become an unprivileged user here: " << child.err;
    ASSERT_EQ(child.exitCode, 0) << child.err;
    EXPECT_THAT(child.out, HasSubstr("saved=0\n"));
    // The message gives the path, then a colon and a reason. The reason is left open here since
    // its wording depends on the system.
    EXPECT_THAT(child.out, HasSubstr("failure=could not save " + (folder / "store.dat").string() + ": "));
    EXPECT_THAT(child.out, HasSubstr("lines=1\n"));
    // The failed save of B must leave the store.dat from before as it was, so a fresh load still
    // gives A.
    expectA(Store(temp.path(), log));

    // Writable again: the same store saves, and a good save clears the failure.
    Store store(temp.path(), log);
    saveB(store);
    EXPECT_TRUE(store.save());
    EXPECT_EQ(store.lastSaveFailure(), "");
    EXPECT_EQ(Store(temp.path(), log).getInt("coins"), 300);
}

// Opening a FIFO for reading normally waits until someone opens it for writing, and /dev/zero
// never reaches an end. The load must recognise such objects without waiting on them or reading
// them through.
TEST_F(StoreDamageTest, SomethingOtherThanAFileAtStoreDatIsDamagedAndNeverBlocksTheLoad) {
    enum class Odd { Fifo, Folder, LinkToFifo, LinkToDevice };
    const struct {
        const char* name;
        Odd odd;
    } cases[] = {{"a FIFO", Odd::Fifo},
                 {"a folder", Odd::Folder},
                 {"a link to a FIFO", Odd::LinkToFifo},
                 {"a link to a device", Odd::LinkToDevice}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = temp.path() / std::to_string(&c - cases);
        saveAThenB(folder);
        const std::filesystem::path main = folder / "store.dat";
        // mkfifo, create_directory and create_symlink need the name to be free, so the saved file
        // goes first.
        std::filesystem::remove(main);
        switch (c.odd) {
        case Odd::Fifo: ASSERT_EQ(::mkfifo(main.c_str(), 0644), 0); break;
        case Odd::Folder: std::filesystem::create_directory(main); break;
        case Odd::LinkToFifo:
            // The FIFO sits under another name in the same folder, so store.dat itself is only a
            // link and the load has to judge what the link leads to.
            ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
            std::filesystem::create_symlink(folder / "pipe", main);
            break;
        case Odd::LinkToDevice: std::filesystem::create_symlink("/dev/zero", main); break;
        }
        // A load that blocks on the open would hang the game at start-up: the child gets a deadline.
        testsupport::ChildOptions deadline;
        deadline.timeoutSeconds = 10.0;
        const auto child = testsupport::runInChild(
            [&] {
                // Level 1 means A was loaded. B would give 2 and an empty store 0, and both end in
                // exit code 1.
                Log quiet(false);
                Store store(folder, quiet);
                return store.getInt("level") == 1 ? 0 : 1;
            },
            deadline);
        ASSERT_FALSE(child.timedOut) << "the load blocked";
        EXPECT_EQ(child.exitCode, 0) << "the last good copy was not loaded";

        // The child already moved it aside; put it back to see the line here.
        const auto aside = namesStartingWith(folder, "store.dat.damaged-");
        ASSERT_THAT(aside, SizeIs(1));
        // rename acts on the link itself and not on its target, so the link cases get back the
        // same link.
        std::filesystem::rename(folder / aside[0], main);
        ScopedLogCapture capture(log);
        Store store(folder, log);
        expectA(store);
        const auto lines = warnings(capture);
        ASSERT_THAT(lines, SizeIs(1));
        EXPECT_THAT(lines[0], HasSubstr("not a regular file"));
        EXPECT_THAT(lines[0], HasSubstr("loaded the last good copy"));
        // symlink_status does not follow links, so this also notices a link still standing at
        // store.dat, whatever it points to.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(main)));
        ASSERT_TRUE(store.save());
        expectA(Store(folder, log));
    }
}

// The main file is whole here and only the backup is bad. A save would normally replace store.bak,
// so the damaged bytes have to be moved away first or they would be lost.
TEST_F(StoreDamageTest, DamagedLastGoodCopyIsKeptAsideBeforeASaveReplacesIt) {
    saveAThenB(temp.path());
    writeFile(temp.path() / "store.bak", "scribbled over");
    Store store(temp.path(), log);
    store.setInt("level", 3);
    // The capture begins after the load, so the single line must come from the save.
    ScopedLogCapture capture(log);
    ASSERT_TRUE(store.save());
    const auto lines = warnings(capture);
    ASSERT_THAT(lines, SizeIs(1));
    const auto aside = namesStartingWith(temp.path(), "store.bak.damaged-");
    ASSERT_THAT(aside, SizeIs(1));
    EXPECT_EQ(readFile(temp.path() / aside[0]), "scribbled over");
    EXPECT_THAT(lines[0], HasSubstr("store.bak is damaged"));
    EXPECT_THAT(lines[0], HasSubstr(aside[0]));
    // The new last good copy is B, the state the save replaced.
    std::filesystem::remove(temp.path() / "store.dat");
    // This load can only use store.bak. Had it still been damaged, the store would be empty and
    // coins would read as 0.
    EXPECT_EQ(Store(temp.path(), log).getInt("coins"), 300);
}

// Temporary names carry a process id. Files of a process still running may be a save in progress
// and must stay; those of an ended process are leftovers and must go.
TEST_F(StoreDamageTest, TempFilesOfOtherRunningProcessesAreLeftAlone) {
    saveAThenB(temp.path());
    // A process that has certainly ended: a child already reaped.
    const pid_t gone = ::fork();
    // _exit avoids running the test program's exit handlers and flushing its buffered output a
    // second time. The wait below is needed because an ended child keeps its process id until it
    // is reaped.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The parent waits for this test program, so its id belongs to a process that is running but
    // is not this one.
    const std::string running = std::to_string(::getppid());
    const std::string ended = std::to_string(gone);
    // The last two names do not end in ".tmp" or a numeric process id, so they are not the store's
    // own and are kept too.
    const std::vector<std::string> kept = {"store.dat.tmp-" + running, "store.bak.tmp-" + running, "store.dat.tmp-x1",
                                           "store.dat.tmpfile"};
    // A name without an id goes as well, and so does one with this process's own id, although this
    // process is running.
    const std::vector<std::string> removed = {"store.dat.tmp-" + ended, "store.bak.tmp-" + ended, "store.dat.tmp",
                                              "store.bak.tmp", "store.dat.tmp-" + std::to_string(::getpid())};
    for (const auto& name : kept) writeFile(temp.path() / name, "half a save");
    for (const auto& name : removed) writeFile(temp.path() / name, "abandoned");

    Store store(temp.path(), log);
    store.setInt("level", 9);
    ASSERT_TRUE(store.save());
    for (const auto& name : kept) EXPECT_EQ(readFile(temp.path() / name), "half a save") << name;
    for (const auto& name : removed) EXPECT_FALSE(std::filesystem::exists(temp.path() / name)) << name;
    EXPECT_EQ(Store(temp.path(), log).getInt("level"), 9);
}

// The inspection must reach the same result as a load while leaving the folder untouched. Its
// answer is therefore compared first with a snapshot of the folder and then with a real load.
TEST_F(StoreDamageTest, InspectionReportsWhatALoadWouldDoAndChangesNothing) {
    enum class Setup { Whole, MainDamaged, BackupDamaged, MainMissing, BothDamaged, MainIsAFifo, NoFolder };
    struct Case {
        const char* name;
        Setup setup;
        const char* source; // file the entries come from, "" for none
        std::vector<const char*> problems;
    };
    const std::vector<Case> cases = {
        {"whole", Setup::Whole, "store.dat", {}},
        {"main damaged", Setup::MainDamaged, "store.bak", {"store.dat is damaged"}},
        {"last good copy damaged", Setup::BackupDamaged, "store.dat", {"store.bak is damaged"}},
        {"main missing", Setup::MainMissing, "store.bak", {"store.dat is missing"}},
        {"both damaged", Setup::BothDamaged, "", {"store.dat is damaged", "store.bak is damaged"}},
        {"main is a FIFO", Setup::MainIsAFifo, "store.bak", {"not a regular file"}},
        {"no folder", Setup::NoFolder, "", {}},
    };
    // Every name in the folder with its bytes (or its kind), to see that nothing moved.
    auto snapshot = [](const std::filesystem::path& folder) {
        std::vector<std::string> out;
        std::error_code ec;
        // With the error code a missing folder gives an empty listing and not an exception. Only
        // regular files are read, since reading the FIFO would block the test.
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            out.push_back(e.path().filename().string() + "=" +
                          (e.is_regular_file() ? readFile(e.path()) : std::string("(not a file)")));
        // Directory order is unspecified, so two listings of the same folder can be compared only
        // after sorting.
        std::sort(out.begin(), out.end());
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = temp.path() / std::to_string(&c - cases.data());
        if (c.setup != Setup::NoFolder) saveAThenB(folder);
        switch (c.setup) {
        case Setup::Whole:
        case Setup::NoFolder: break;
        case Setup::MainDamaged: writeFile(folder / "store.dat", "junk"); break;
        case Setup::BackupDamaged: writeFile(folder / "store.bak", "junk"); break;
        case Setup::MainMissing: std::filesystem::remove(folder / "store.dat"); break;
        case Setup::BothDamaged:
            writeFile(folder / "store.dat", "junk");
            writeFile(folder / "store.bak", "junk");
            break;
        case Setup::MainIsAFifo:
            std::filesystem::remove(folder / "store.dat");
            ASSERT_EQ(::mkfifo((folder / "store.dat").c_str(), 0644), 0);
            break;
        }
        const auto before = snapshot(folder);
        // Must run before any Store is opened on the changed folder, because a load moves damaged
        // files aside and there would be nothing left to report.
        const platform::StoreInspection found = Store::inspect(folder);
        EXPECT_EQ(snapshot(folder), before);
        EXPECT_EQ(std::filesystem::exists(folder), c.setup != Setup::NoFolder) << "no folder is created";
        EXPECT_EQ(found.folderExists, c.setup != Setup::NoFolder);

        // Unlike the log, the inspection keeps one entry per problem. The size is asserted so that
        // the indexing below stays in range.
        ASSERT_THAT(found.problems, SizeIs(c.problems.size()));
        for (std::size_t i = 0; i < c.problems.size(); ++i) EXPECT_THAT(found.problems[i], HasSubstr(c.problems[i]));
        // The empty name needs its own branch: folder / "" would give the folder with a trailing
        // separator, not an empty path.
        EXPECT_EQ(found.source, std::string(c.source).empty() ? std::filesystem::path() : folder / c.source);
        // Opening a Store would create the folder, so the comparison with a load is left out here.
        if (c.setup == Setup::NoFolder) continue;
        // The entries are what a game would load; the load (which may move things) comes last.
        const Store loaded(folder, log);
        EXPECT_EQ(found.entries, loaded.entries());
    }
}

} // namespace
