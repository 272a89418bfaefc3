// The simulator over the fixture content: under each policy both lists run to
// their endings, every message, mail and story log arrives exactly once and
// in order, and the events come in time order in the documented form.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "conversation/content_library.h"
#include "conversation_harness.h"
#include "engine/base/clock.h"
#include "engine/services/file_utils.h"
#include "storage/data_manager.h"
#include "storage/saved_keys.h"
#include "tools/content_check.h"
#include "tools/conversation_sim.h"
#include "tools/sim_tool.h"

namespace {

// Plays the conversation simulator inside the test process and compares the events it reports with
// the loaded scripts. run() resets the world, runs one gender under one policy and keeps the
// events in the order reported; byPartner() then splits them into one log per partner, and upTo()
// supplies the number sequences those logs must equal. The lock test plants saved state between
// the reset and the simulator's construction, so it builds the simulator itself. The command-line
// tests call runSimTool() with their own argument arrays and judge it by exit status and captured
// output. Content, search paths and standard output are shared by the process, so tests that
// disturb them put them back.
class SimTest : public ConversationTest {
protected:
    // Resets before the simulator is constructed, because one test may call this several times in
    // the same process. Only the speed-up flag defaults, to off; the time limit and seed stay as
    // SimOptions sets them.
    std::vector<SimEvent> run(const std::string& gender, SimPolicy policy, bool speedup = false) {
        resetWorld(gender);
        SimOptions options;
        options.gender = gender;
        options.policy = policy;
        options.speedup = speedup;
        std::vector<SimEvent> events;
        ConversationSim sim(options);
        // The callback copies each event, and the vector's order is the order of reporting, which
        // the time order check depends on.
        sim.run([&events](const SimEvent& e) { events.push_back(e); });
        return events;
    }
};

// The lists keep arrival order and duplicates, so a missing, repeated or swapped event makes a
// list differ from its upTo() sequence. Locks and unlocks are just counted.
struct PartnerLog {
    std::vector<int> questions, mails, mailsRead, stories;
    std::vector<std::string> ends;
    int locks = 0, unlocks = 0;
};

// An entry appears with a partner's first event of whatever kind. A partner with no events has no
// entry, and logs.at() in the tests then throws, which fails the test.
std::map<int, PartnerLog> byPartner(const std::vector<SimEvent>& events) {
    std::map<int, PartnerLog> logs;
    for (const SimEvent& e : events) {
        PartnerLog& p = logs[e.partner];
        if (e.event == "question") p.questions.push_back(e.q);
        // The number is dereferenced unchecked: mail and mailRead events must carry a mail number,
        // and story events a log number.
        if (e.event == "mail") p.mails.push_back(*e.mail);
        if (e.event == "mailRead") p.mailsRead.push_back(*e.mail);
        if (e.event == "story") p.stories.push_back(*e.log);
        if (e.event == "end") p.ends.push_back(e.kind);
        if (e.event == "lock") ++p.locks;
        if (e.event == "unlock") ++p.unlocks;
    }
    return logs;
}

// upTo(3) is {0, 1, 2}. Zero gives an empty list, which is what a partner without mails or story
// logs must match.
std::vector<int> upTo(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
}

TEST_F(SimTest, BothListsRunToGoodEndingsWithEveryEventOnce) {
    for (const char* gender : {"M", "F"}) {
        for (SimPolicy policy : {SimPolicy::Favourable, SimPolicy::Neutral}) {
            const std::vector<SimEvent> events = run(gender, policy);
            // Starting from 0 also rejects a negative first time. Equal times pass, since several
            // partners may act in the same second.
            int64_t last = 0;
            for (const SimEvent& e : events) {
                ASSERT_GE(e.t, last) << "time order";
                last = e.t;
            }
            const auto logs = byPartner(events);
            for (int i = 0; i < 10; ++i) {
                const ScriptContent& s = ContentLibrary::instance().script(gender, i);
                // PartnerLog i is matched with script i of the same gender, so the partner number
                // in the events must be the index used by the content library.
                const PartnerLog& p = logs.at(i);
                const std::string who = std::string(gender) + std::to_string(i);
                EXPECT_EQ(p.questions, upTo(static_cast<int>(s.questions.size()))) << who;
                EXPECT_EQ(p.mails, upTo(static_cast<int>(s.mails.size()))) << who;
                EXPECT_EQ(p.mailsRead, upTo(static_cast<int>(s.mails.size()))) << who;
                EXPECT_EQ(p.stories, upTo(static_cast<int>(s.stories.size()))) << who;
                // Comparing the whole list asks for exactly one ending as well as a good one.
                EXPECT_EQ(p.ends, std::vector<std::string>{"good"}) << who;
                EXPECT_EQ(p.locks, p.unlocks) << who;
                // With the equality above, a script with a lock must give one lock and one unlock,
                // and a script without one must give neither.
                EXPECT_EQ(p.locks, s.lock ? 1 : 0) << who;
            }
        }
    }
}

TEST_F(SimTest, UnfavourableAnswersEndBadlyAndLeaveTheirWaitersLocked) {
    const auto logs = byPartner(run("M", SimPolicy::Unfavourable));
    for (int i : {0, 2, 3, 4, 5, 7, 9}) EXPECT_EQ(logs.at(i).ends, std::vector<std::string>{"bad"}) << i;
    // The first answer takes 50 to 20 and the second takes it to -10, so questions 0 and 1 are
    // asked and the story ends before a third.
    EXPECT_EQ(logs.at(0).questions, upTo(2)) << "50 - 30 - 30: two answers";
    EXPECT_TRUE(logs.at(1).ends.empty()) << "waits for partner 0, which ended at question 2";
    // An empty list of endings alone could also mean a story cut short after its release; no
    // unlock shows that partner 1 was still waiting.
    EXPECT_EQ(logs.at(1).unlocks, 0);
}

// The run stops once nothing can happen, but not while a lock is due: the
// partner releasing it may end badly on the very answer that reaches its target.
TEST_F(SimTest, ALockReleasedByTheLastBadEndingStillRuns) {
    resetWorld("F");
    eng::Clock::instance().useVirtualTime(kFirstStart + 8000);  // everyone has appeared
    DataManager& data = *DataManager::getInstance();
    // Marks everyone but partners 1 and 8 as ended, so nobody else's story can keep the run going
    // and hide a stop that comes too early.
    for (int i : {0, 2, 3, 4, 5, 6, 7, 9}) data.saveData(keys::isEnd("F", i), true, true);
    // Partner 8 waits for the answer to its question 1; at 20 an unfavourable
    // answer ends it at question 2, the target - 1 of partner 1's lock.
    data.saveData(keys::questionNumber("F", 8), 1, true);
    // With 30 lost per unfavourable answer, 20 becomes -10, so the very next answer is the one
    // that ends partner 8.
    data.saveData(keys::motion("F", 8), 20, true);
    data.saveData(keys::isAnswered("F", 8), false, true);
    data.saveData(keys::messageReady("F", 8), true, true);
    SimOptions options;
    options.gender = "F";
    options.policy = SimPolicy::Unfavourable;
    // Six hours is 21600 seconds. The last check wants the final event before that, so the run
    // must end because nothing is left to happen and not because time ran out.
    options.seconds = 6 * 3600;
    std::vector<SimEvent> events;
    ConversationSim sim(options);
    sim.run([&events](const SimEvent& e) { events.push_back(e); });

    const auto logs = byPartner(events);
    EXPECT_EQ(logs.at(8).ends, std::vector<std::string>{"bad"});
    EXPECT_EQ(logs.at(1).unlocks, 1) << "partner 8 reached question 2";
    // Once released, partner 1 gets the same unfavourable answers and ends after questions 0 and
    // 1.
    EXPECT_EQ(logs.at(1).questions, upTo(2));
    EXPECT_EQ(logs.at(1).ends, std::vector<std::string>{"bad"});
    EXPECT_LT(events.back().t, options.seconds) << "and then it stops";
}

TEST_F(SimTest, SpeedUpAndRandomAnswersStillFinish) {
    // The two runs differ in the speed-up flag alone, so the times of their last events can be
    // compared directly.
    const auto fast = run("F", SimPolicy::Favourable, true);
    const auto slow = run("F", SimPolicy::Favourable, false);
    EXPECT_LT(fast.back().t, slow.back().t);
    // Questions with no read wait, or a wait of 0, are passed over; the bound of 45 is checked on
    // the rest.
    for (const SimEvent& e : fast)
        if (e.event == "question" && e.readWait && *e.readWait > 0) {
            EXPECT_LE(*e.readWait, 45);
        }

    // Random answers give no fixed outcome to compare with, so the checks are loose: no partner
    // ends twice, and at least one partner ends.
    const auto logs = byPartner(run("M", SimPolicy::Random));
    std::set<std::string> kinds;
    for (const auto& [partner, log] : logs) {
        EXPECT_LE(log.ends.size(), 1u) << partner;
        for (const std::string& k : log.ends) kinds.insert(k);
    }
    EXPECT_FALSE(kinds.empty());
}

TEST_F(SimTest, EventsAsJsonLines) {
    SimEvent e;
    e.t = 125;
    e.partner = 3;
    e.event = "question";
    e.q = 4;
    e.motion = 70;
    e.wait = 300;
    e.readWait = 61;
    // The quotes and the line break must come out as backslash escapes, which keeps the event on
    // one line, while the Chinese character passes through unescaped.
    e.text = "说 \"hi\"\n";
    EXPECT_EQ(simEventJson(e, false),
              R"({"t":125,"partner":3,"event":"question","q":4,"motion":70,"wait":300,"readWait":61})");
    // The second argument adds the text at the end; the other fields stay as they were.
    EXPECT_EQ(
        simEventJson(e, true),
        R"({"t":125,"partner":3,"event":"question","q":4,"motion":70,"wait":300,"readWait":61,"text":"说 \"hi\"\n"})");
    // An event left at its defaults still writes time, partner, question and motion as 0, but
    // leaves out the unset waits. The kind is written here and was absent above, where it was
    // empty.
    SimEvent end;
    end.event = "end";
    end.kind = "ordinary";
    EXPECT_EQ(simEventJson(end, false), R"({"t":0,"partner":0,"event":"end","q":0,"motion":0,"kind":"ordinary"})");
}

TEST_F(SimTest, UsageErrorsExitWith2) {
    // The arguments start at the first option, with no program name in front.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--gender", "X"},
        {"--gender"},
        {"--gender", "M", "--hours", "0"},
        {"--gender", "M", "--policy", "kind"},
        {"--gender", "M", "--seed", "1x"},
        {"--gender", "M", "--what"},
        {"--gender", "M", "--data-dir", HEARTLINE_SOURCE_DIR "/CMakeLists.txt/saves"},  // not a folder
    };
    for (const auto& args : bad) {
        std::vector<char*> argv;
        // The pointers lead into strings owned by the const table, which outlives the call. The
        // tool must not write through them.
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // Google Test allows one capture of a stream at a time, so each round has to collect its
        // own before the next begins.
        testing::internal::CaptureStderr();
        EXPECT_EQ(runSimTool(static_cast<int>(argv.size()), argv.data()), 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("usage: heartline sim"), std::string::npos);
    }
}

TEST_F(SimTest, WithoutItsContentNothingRuns) {
    eng::FileUtils& files = eng::FileUtils::instance();
    // Kept so that the shared file service can be put back after the tool has run against an empty
    // root.
    const std::string root = files.resourceRoot();
    const std::vector<std::string> paths = files.searchPaths();
    files.setResourceRoot(dataDir);  // no content there, none beside the test executable
    files.setSearchPaths({});
    std::vector<std::string> args = {"--gender", "M", "--hours", "1"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = runSimTool(static_cast<int>(argv.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Put back before the checks, together with the fixture content, so the outcome of a check
    // cannot leave later tests without content.
    files.setResourceRoot(root);
    files.setSearchPaths(paths);
    reloadFixtureContent();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "") << "no events from an empty script";
    // Named once, under the folder beside the executable where the game looks.
    const std::string missing = "heartline sim: " + shippedContentRoot() + "/M/characters.json: error: missing\n";
    EXPECT_NE(err.find(missing), std::string::npos) << err;
    // The first and last occurrence coincide when the message appears once. They would also
    // coincide if it were absent, which the check before rules out.
    EXPECT_EQ(err.find(missing), err.rfind(missing)) << err;
}

}  // namespace

namespace {

// The simulator with its output going to a pipe nobody reads any more, and
// its temporary folders in a folder of the test's own.
class SimOutputTest : public ConversationTest {
protected:
    // Returns the tool's exit status, or -1 if no pipe could be made, which no caller expects as a
    // status.
    int runClosed(std::vector<std::string> args, const std::string& temporary) {
        int ends[2];
        if (pipe(ends) != 0) return -1;
        // With the reading end gone, the first write that reaches the pipe fails with EPIPE or
        // raises SIGPIPE.
        close(ends[0]);
        // Output still buffered from earlier tests must leave before the descriptor is switched,
        // or it would go into the closed pipe.
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        dup2(ends[1], STDOUT_FILENO);
        // Standard output now holds the writing end, so this copy is no longer needed.
        close(ends[1]);
        setenv("TMPDIR", temporary.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        const int status = runSimTool(static_cast<int>(argv.size()), argv.data());
        unsetenv("TMPDIR");
        // The failed write leaves the stream's error flag set, and later users of stdout would see
        // it.
        std::clearerr(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        // The handling of SIGPIPE belongs to the whole process, so it goes back to the default
        // after the run.
        signal(SIGPIPE, SIG_DFL);
        return status;
    }
};

TEST_F(SimOutputTest, AClosedPipeEndsTheRunAndLeavesNoTemporaryFolder) {
    const std::filesystem::path temporary = std::filesystem::path(dataDir) / "tmp";
    std::filesystem::create_directories(temporary);
    EXPECT_EQ(runClosed({"--gender", "M", "--content", HEARTLINE_SOURCE_DIR "/tests/conversation/fixtures"},
                        temporary.string()),
              1);
    // The folder existed and was empty before the run, so anything found here was left by the
    // tool.
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
    reloadFixtureContent();
}

// A damaged save in the folder given is left exactly as it was: not set
// aside, not rewritten, nothing written beside it.
TEST_F(SimOutputTest, ADamagedSaveIsNeverOpenedForWriting) {
    const std::filesystem::path folder = std::filesystem::path(dataDir) / "someone";
    std::filesystem::create_directories(folder);
    // One complete entry, then a tag cut off in the middle, as after an interrupted write.
    const std::string damaged = "<?xml version=\"1.0\"?>\n<map>\n<int name=\"motion_M_0\" value=\"70\" />\n<str";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the tool starts.
    std::ofstream(folder / "settings.xml", std::ios::binary) << damaged;
    std::vector<std::string> args = {"--gender",      "M",         "--data-dir",
                                     folder.string(), "--content", HEARTLINE_SOURCE_DIR "/tests/conversation/fixtures"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = runSimTool(static_cast<int>(argv.size()), argv.data());
    // The text is dropped; the call is needed to end the capture.
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("already holds a saved game"), std::string::npos) << err;
    std::ifstream in(folder / "settings.xml", std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, damaged);
    // settings.xml is the one entry expected. A backup, lock or temporary file beside it would
    // raise the count to 2.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 1);
    reloadFixtureContent();
}

}  // namespace
