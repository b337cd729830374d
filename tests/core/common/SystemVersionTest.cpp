/*
 * Feeds a reported system version through the fake environment and checks what CommUti makes of
 * it: three separate components, one combined number and the lines logged to stderr. Each case
 * gets a fresh environment, so a version set for one cannot reach the next.
 */
#include <gtest/gtest.h>

#include "core/common/CommUti.h"
#include "platform/fake/FakeEnvironment.h"

namespace mm {
namespace {

TEST(SystemVersion, ComponentsAndNumberFollowTheReportedVersion) {
    struct Case {
        std::optional<platform::OsVersion> reported;
        int major, minor, bugFix, number;
    };
    // The number is major times 100 plus minor, so 10.15.7 gives 1015 and 11.6 gives 1106; the
    // bug-fix part does not enter it. Without a reported version the result falls back to 10.0.0.
    const Case cases[] = {
        {platform::OsVersion{10, 15, 7}, 10, 15, 7, 1015},
        {platform::OsVersion{11, 6, 0}, 11, 6, 0, 1106},
        {platform::OsVersion{10, 9, 5}, 10, 9, 5, 1009},
        {platform::OsVersion{26, 2, 0}, 26, 2, 0, 2602},
        {std::nullopt, 10, 0, 0, 1000},  // cannot be told
    };
    for (const auto& c : cases) {
        platform::ScopedFakeEnvironment env;
        env->version = c.reported;
        // The -1 presets match no expected component, so an argument left unwritten fails the
        // comparison.
        int major = -1, minor = -1, bugFix = -1;
        ::testing::internal::CaptureStderr();
        CommUti::getSystemVersionMajor(&major, &minor, &bugFix);
        const int number = CommUti::getSystemVersion();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(bugFix, c.bugFix);
        EXPECT_EQ(number, c.number);
        EXPECT_NE(log.find("verSion----------" + std::to_string(c.number) + "\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("Unable to obtain system version: ") != std::string::npos, !c.reported) << log;
    }
}

TEST(SystemVersion, OnlyGivenOutArgumentsAreWritten) {
    platform::ScopedFakeEnvironment env;
    env->version = platform::OsVersion{12, 3, 1};
    int minor = -1;
    CommUti::getSystemVersionMajor(nullptr, &minor, nullptr);
    EXPECT_EQ(minor, 3);
}

}  // namespace
}  // namespace mm
