// The data folder's lock: one holder at a time, the holder named, let go with the holder.

#include "platform/store/FolderLock.h"
#include "store/StoreTestSupport.h"
#include "support/ChildProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::FolderLock;
using ::testing::HasSubstr;

namespace {

TEST(FolderLock, OneHolderAtATimeAndTheOthersAreToldWho) {
    storetest::TempFolder temp;
    FolderLock::Outcome outcome{};
    std::string why;
    auto first = FolderLock::acquire(temp.path(), outcome, why);
    ASSERT_TRUE(first) << why;
    EXPECT_EQ(outcome, FolderLock::Outcome::Locked);

    // Another process, as a second copy of the game would be.
    const auto other = testsupport::runInChild([&] {
        FolderLock::Outcome o{};
        std::string w;
        const auto lock = FolderLock::acquire(temp.path(), o, w);
        std::printf("%s\n", w.c_str());
        return lock ? 1 : o == FolderLock::Outcome::InUse ? 0 : 2;
    });
    EXPECT_EQ(other.exitCode, 0) << other.out;
    EXPECT_THAT(other.out, HasSubstr(temp.path().string() + " is in use"));
    EXPECT_THAT(other.out, HasSubstr("process " + std::to_string(::getpid())));

    // A second open in the same process is refused too: the lock is per open file.
    EXPECT_FALSE(FolderLock::acquire(temp.path(), outcome, why));
    EXPECT_EQ(outcome, FolderLock::Outcome::InUse);

    first.reset();
    auto again = FolderLock::acquire(temp.path(), outcome, why);
    EXPECT_TRUE(again) << why;
}

TEST(FolderLock, HolderThatDiesWithoutLettingGoFreesTheFolder) {
    storetest::TempFolder temp;
    const auto child = testsupport::runInChild([&] {
        FolderLock::Outcome o{};
        std::string w;
        auto lock = FolderLock::acquire(temp.path(), o, w).release(); // never let go
        ::kill(::getpid(), SIGKILL);
        return lock ? 0 : 1;
    });
    EXPECT_EQ(child.killedBy, SIGKILL);
    FolderLock::Outcome outcome{};
    std::string why;
    EXPECT_TRUE(FolderLock::acquire(temp.path(), outcome, why)) << why;
}

TEST(FolderLock, FolderThatCannotBeWrittenIsSaidSo) {
    storetest::TempFolder temp;
    testsupport::ChildOptions asNobody;
    asNobody.unprivileged = true;
    const bool root = ::geteuid() == 0;
    const auto child = testsupport::runInChild(
        [&] {
            if (!root && ::chmod(temp.path().c_str(), 0500) != 0) return 3;
            FolderLock::Outcome o{};
            std::string w;
            const auto lock = FolderLock::acquire(temp.path(), o, w);
            std::printf("%s\n", w.c_str());
            return !lock && o == FolderLock::Outcome::ReadOnly ? 0 : 1;
        },
        asNobody);
    ::chmod(temp.path().c_str(), 0700);
    if (child.couldNotDropPrivileges) GTEST_SKIP() << "cannot become an unprivileged user here: " << child.err;
    EXPECT_EQ(child.exitCode, 0) << child.out;
    EXPECT_THAT(child.out, HasSubstr(temp.path().string()));
}

} // namespace
