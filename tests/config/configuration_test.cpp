// The configuration file: which file wins, and that bad lines are reported
// with file and line, keep their defaults, and never show a value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "config/configuration.h"
#include "engine/base/log.h"
#include "tests/support/test_folder.h"

namespace {

using config::Configuration;
using config::DeploymentValues;

// Loads configuration text from files, strings and the start-up search, then compares the
// resulting values and the list of problems with what is expected. The tests share one
// process-wide Configuration, so it is reset before and after each test and none sees another's
// values. Files are written to a temporary folder that is removed with the test. A bad line does
// not spoil the good lines around it: its field keeps the shipped value and a problem is added.
class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = freshTestFolder("heartline_config").string();
        config.reset();
    }
    void TearDown() override {
        config.reset();
        std::filesystem::remove_all(dir);
    }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = dir + "/" + name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test loads it.
        std::ofstream(path) << text;
        return path;
    }

    Configuration& config = Configuration::instance();
    std::string dir;
};

TEST_F(ConfigurationTest, ShippedValuesHoldTheValueKeyAndPointAtTheLocalServer) {
    const auto& v = config.values();
    EXPECT_EQ(v.valueKey, "Pleat+moss/Q");
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // port open.
    EXPECT_EQ(v.promotionHost.rfind("127.0.0.1", 0), 0u);
    EXPECT_EQ(v.promotionLoginHost.rfind("127.0.0.1", 0), 0u);
    // Only the length is compared, so a failure prints a number and not the credential.
    EXPECT_EQ(v.loginCredential.size(), 14u);
    EXPECT_EQ(v.storeHost, "play.google.com");
}

TEST_F(ConfigurationTest, GoodLinesApplyAndBadOnesAreReportedWithFileAndLine) {
    const std::string path = write("my.conf",
                                   "# deployment\n"
                                   "\n"
                                   "promotion.host = promo.example.com:9000\n"
                                   "ads.nend.spot_male = 12345\n"  // five digits, six wanted
                                   "no equals sign here\n"
                                   "colour = blue\n"
                                   "promotion.login_credential = nocolon\n"
                                   "  storage.value_key =  another key  \n");
    ASSERT_TRUE(config.loadFile(path));
    const auto& v = config.values();
    EXPECT_EQ(v.promotionHost, "promo.example.com:9000");
    EXPECT_EQ(v.nendSpotMale, Configuration::shippedValues().nendSpotMale);
    EXPECT_EQ(v.loginCredential, Configuration::shippedValues().loginCredential);
    EXPECT_EQ(v.valueKey, "another key");

    const auto& problems = config.problems();
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0].rfind(path + ":4: ", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1].rfind(path + ":5: ", 0), 0u) << problems[1];
    EXPECT_EQ(problems[2].rfind(path + ":6: ", 0), 0u) << problems[2];
    EXPECT_NE(problems[2].find("colour"), std::string::npos);
    EXPECT_EQ(problems[3].rfind(path + ":7: ", 0), 0u) << problems[3];
}

TEST_F(ConfigurationTest, TheStandInAdNetworksTakeAFillASeedAndAVideoLength) {
    struct Case {
        const char* line;
        // A pointer to the member, so that one loop can read the same field from the loaded values
        // and from the shipped ones.
        std::string DeploymentValues::*field;
        const char* value;  // nullptr: refused, the default stays
    };
    const Case cases[] = {
        {"ads.stand_in.fill = never", &DeploymentValues::adStandInFill, "never"},
        {"ads.stand_in.fill = 0.25", &DeploymentValues::adStandInFill, "0.25"},
        {"ads.stand_in.fill = 1.5", &DeploymentValues::adStandInFill, nullptr},
        {"ads.stand_in.fill = sometimes", &DeploymentValues::adStandInFill, nullptr},
        {"ads.stand_in.fill = -0.5", &DeploymentValues::adStandInFill, nullptr},
        {"ads.stand_in.fill_seed = 7", &DeploymentValues::adStandInFillSeed, "7"},
        {"ads.stand_in.fill_seed = -7", &DeploymentValues::adStandInFillSeed, nullptr},
        {"ads.stand_in.video_seconds = 3", &DeploymentValues::adStandInVideoSeconds, "3"},
        {"ads.stand_in.video_seconds = 0.5", &DeploymentValues::adStandInVideoSeconds, "0.5"},
        {"ads.stand_in.video_seconds = 601", &DeploymentValues::adStandInVideoSeconds, nullptr},
        {"ads.stand_in.video_seconds = 1..2", &DeploymentValues::adStandInVideoSeconds, nullptr},
    };
    for (const Case& c : cases) {
        // Puts the shipped values back, so that the refused 1.5 must read as the default and not
        // as the 0.25 accepted before it.
        config.reset();
        config.loadText(c.line, "ads.conf");
        const std::string shipped = Configuration::shippedValues().*(c.field);
        EXPECT_EQ(config.values().*(c.field), c.value ? c.value : shipped) << c.line;
        EXPECT_EQ(config.problems().size(), c.value ? 0u : 1u) << c.line;
    }
    EXPECT_EQ(Configuration::shippedValues().adStandInFill, "always");
    EXPECT_EQ(Configuration::shippedValues().adStandInVideoSeconds, "15");
}

TEST_F(ConfigurationTest, TheCredentialNeverReachesTheLog) {
    // Must exist before the load, or the lines logged by it would not be captured.
    eng::log::Capture log;
    config.loadText(
        "promotion.login_credential = s3cret-user:hunter2\n"
        "promotion.login_credential = s3cret no colon\n",
        "test.conf");
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
    // Shows that the malformed second line was logged; without this the loop above would also pass
    // on an empty log.
    EXPECT_TRUE(log.contains("test.conf:2:"));
}

TEST_F(ConfigurationTest, TheNamedFileWinsOverTheDataFoldersAndAMissingOneIsReported) {
    write(std::string(Configuration::kFileName), "store.host = local.example\n");
    const std::string named = write("named.conf", "store.host = named.example\n");

    // An empty name means that no file was named, so the one in the data folder is used.
    config.loadAtStart("", dir);
    EXPECT_EQ(config.values().storeHost, "local.example");
    config.loadAtStart(named, dir);
    EXPECT_EQ(config.values().storeHost, "named.example");

    // The data folder's file still exists here, yet the shipped host is expected: a named file
    // that is missing does not fall back to it.
    config.loadAtStart(dir + "/absent.conf", dir);
    EXPECT_EQ(config.values().storeHost, "play.google.com");
    ASSERT_EQ(config.problems().size(), 1u);
    EXPECT_NE(config.problems()[0].find("absent.conf"), std::string::npos);

    // With no file named, a data folder without one is normal and adds no problem.
    std::filesystem::remove(dir + "/" + std::string(Configuration::kFileName));
    config.loadAtStart("", dir);
    EXPECT_EQ(config.values().storeHost, "play.google.com");
    EXPECT_TRUE(config.problems().empty());
}

// Reading /proc/self/mem at offset 0 fails with EIO, as a failing disk does; the read once threw out of the
// program (exit 134).
TEST_F(ConfigurationTest, AReadErrorIsReportedAndTheShippedValuesHold) {
    const std::string local = dir + "/" + std::string(Configuration::kFileName);
    std::filesystem::create_symlink("/proc/self/mem", local);
    // The empty name makes the second round read the data folder's file, here the link, so both
    // ways of finding a file meet the read error.
    for (const std::string& named : {std::string("/proc/self/mem"), std::string()}) {
        SCOPED_TRACE(named.empty() ? "the data folder's file" : "a named file");
        config.loadAtStart(named, dir);
        EXPECT_EQ(config.values().storeHost, "play.google.com");
        ASSERT_EQ(config.problems().size(), 1u);
        EXPECT_NE(config.problems()[0].find("cannot be read"), std::string::npos) << config.problems()[0];
    }
}

}  // namespace
