// The play-through: driven by --answers it reaches the good, ordinary and bad
// endings of a fixture route and of a shipped one, with the same events in the
// same order as the simulator for the same seed and answers; the replies are
// numbered as the chat shows them; bad input and a player who leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/base/random.h"
#include "tool_test_support.h"
#include "tools/conversation_sim.h"
#include "tools/play_through.h"
#include "tools/play_tool.h"

namespace {

// Plays a route with a strategy that picks replies by the affection held, then compares the result
// with a second run by the simulator or by the command-line tool. playThroughWith records the
// events and the positions chosen, and answersText turns those positions into the --answers text
// with which the tool repeats the play. The runs can be compared only because both start from
// kSeed, set by openSeeded or passed as --seed. Each run also opens its content anew, so it does
// not continue the one before.
constexpr int64_t kSeed = 7;

// Which answer slot the player takes, from the affection it holds.
using Strategy = std::function<int(int motion)>;

// Slots number the replies as the script lists them, not as the chat shows them: slot 0 is the
// favourable reply and slot 1 the unfavourable one.
const Strategy kFavourable = [](int) { return 0; };
const Strategy kUnfavourable = [](int) { return 1; };
// Keeps the affection between 30 and 70: never 0, never a good ending.
const Strategy kMiddling = [](int motion) { return motion >= 60 ? 1 : 0; };

struct Played {
    std::vector<SimEvent> events;
    std::vector<int> positions;  // the shown positions chosen, 0-2
};

class PlayTest : public ToolTest {
protected:
    // Opens the content with the generator seeded; the options of a seeded run over the play-through's time.
    SimOptions openSeeded(const std::string& gender, const std::string& content, SimPolicy policy) {
        open(gender, content);
        // Seeded after open(), so numbers drawn while opening cannot shift the sequence that the
        // run sees.
        eng::Rand48::process().seed(kSeed);
        SimOptions options;
        options.gender = gender;
        options.seed = kSeed;
        options.policy = policy;
        // Gives the simulator the same span of time as the play-through; with another length the
        // two event lists could differ at the end.
        options.seconds = kPlayThroughSeconds;
        return options;
    }

    Played playThroughWith(const std::string& gender, const std::string& content, int partner, Strategy strategy,
                           SimPolicy others = SimPolicy::Favourable) {
        const SimOptions options = openSeeded(gender, content, others);
        Played played;
        // Takes two callbacks: the first is asked for the shown position of a reply, the second
        // receives every event as it happens.
        playThrough(
            partner, options,
            [&](const messageManager& c) -> std::optional<int> {
                const int slot = strategy(c.motion);
                // The strategy names a slot but a position is wanted, so the shown order is
                // searched. If choiceOrder is 2, 0, 1 and the slot is 0, the position is 1, which
                // the chat numbers 2.
                for (int position = 0; position < 3; ++position)
                    if (c.choiceOrder[position] == slot) {
                        // Recorded in the order of the answers, since the tool uses up its
                        // --answers list in the same order.
                        played.positions.push_back(position);
                        return position;
                    }
                return std::nullopt;
            },
            [&](const SimEvent& e) { played.events.push_back(e); });
        return played;
    }

    std::vector<SimEvent> simulate(const std::string& gender, const std::string& content, int partner,
                                   SimPolicy policy) {
        const SimOptions options = openSeeded(gender, content, policy);
        std::vector<SimEvent> events;
        ConversationSim sim(options);
        sim.run([&](const SimEvent& e) {
            // The simulator reports on other partners too; without this filter their events would
            // be mixed in and no comparison could succeed.
            if (e.partner == partner) events.push_back(e);
        });
        return events;
    }
};

std::string answersText(const std::vector<int>& positions) {
    std::string text;
    // Positions count from 0 and the tool's answers from 1, so 1, 0, 2 becomes "2,1,3". No
    // positions give an empty text.
    for (int p : positions) text += (text.empty() ? "" : ",") + std::to_string(p + 1);
    return text;
}

// Puts the compared fields into one string, so a mismatch prints both events readably. The replies
// offered are not part of it.
std::string describe(const SimEvent& e) {
    return std::to_string(e.t) + " " + e.event + " q" + std::to_string(e.q) + " m" + std::to_string(e.motion) + " " +
           e.kind + " " + e.text;
}

struct Route {
    const char* gender;
    // A pointer, so the table neither copies the string nor reads it during start-up, when it may
    // not be constructed yet.
    const std::string* content;
    int partner;
};

const Route kRoutes[] = {{"M", &kFixtureContent, 5}, {"F", &kShippedContent, 8}};

TEST_F(PlayTest, TheSameEventsInTheSameOrderAsTheSimulator) {
    struct Case {
        Strategy strategy;
        SimPolicy policy;
    };
    for (const Route& route : kRoutes) {
        for (const Case& c : {Case{kFavourable, SimPolicy::Favourable}, Case{kUnfavourable, SimPolicy::Unfavourable}}) {
            // The policy is passed here as well as to the simulator, so both runs begin with equal
            // options.
            const Played played = playThroughWith(route.gender, *route.content, route.partner, c.strategy, c.policy);
            const std::vector<SimEvent> simulated = simulate(route.gender, *route.content, route.partner, c.policy);
            ASSERT_FALSE(played.events.empty());
            ASSERT_EQ(played.events.back().event, "end");
            // Keeps the index into simulated within range in the loop below. Equal length is
            // checked only after it, so that a difference is first reported as the event where the
            // runs part.
            ASSERT_LE(played.events.size(), simulated.size());
            for (size_t i = 0; i < played.events.size(); ++i)
                ASSERT_EQ(describe(played.events[i]), describe(simulated[i]))
                    << route.gender << route.partner << " #" << i;
            EXPECT_EQ(played.events.size(), simulated.size()) << "nothing after the ending";
        }
    }
}

TEST_F(PlayTest, AnswersReachEachEndingOfAFixtureAndAShippedRoute) {
    struct Case {
        Strategy strategy;
        const char* ending;
    };
    for (const Route& route : kRoutes) {
        for (const Case& c : {Case{kFavourable, "== good ending"}, Case{kMiddling, "== ordinary ending"},
                              Case{kUnfavourable, "== bad ending, affection 0 =="}}) {
            const Played played = playThroughWith(route.gender, *route.content, route.partner, c.strategy);
            ASSERT_FALSE(played.events.empty()) << c.ending;
            ASSERT_EQ(played.events.back().event, "end") << c.ending;
            const ToolRun run =
                runTool(runPlayTool, {"--gender", route.gender, "--partner", std::to_string(route.partner), "--seed",
                                      std::to_string(kSeed), "--content", *route.content, "--answers",
                                      answersText(played.positions)});
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_NE(run.out.find(c.ending), std::string::npos) << route.gender << route.partner << "\n" << run.out;
            EXPECT_EQ(run.out.find("\033["), std::string::npos) << "no colours in a pipe";
            // Every message and every answer, as the simulator gave them.
            size_t at = 0;
            for (const SimEvent& e : played.events) {
                if (e.event != "question" && e.event != "answer") continue;
                at = run.out.find(e.text, at);
                ASSERT_NE(at, std::string::npos) << e.text;
            }
        }
    }
}

TEST_F(PlayTest, RepliesAreNumberedInTheOrderTheChatShows) {
    const Played played = playThroughWith("F", kShippedContent, 8, kFavourable);
    const SimEvent* first = nullptr;
    for (const SimEvent& e : played.events)
        if (e.event == "question") {
            first = &e;
            break;
        }
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->replies.size(), 3u);
    const ToolRun run =
        runTool(runPlayTool, {"--gender", "F", "--partner", "8", "--seed", std::to_string(kSeed), "--content",
                              kShippedContent, "--answers", answersText(played.positions)});
    ASSERT_EQ(run.status, 0) << run.err;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(run.out.find(std::to_string(i + 1) + ". " + first->replies[i]), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("> " + std::to_string(played.positions[0] + 1) + "\n"), std::string::npos);
    EXPECT_NE(run.out.find("远舟 is on the talk list"), std::string::npos) << "from the start, everything is shown";
}

// Input that ends mid-play (a closed terminal, an empty pipe): no ending, no
// complaint, and its temporary folder is gone.
TEST_F(PlayTest, APlayerWhoLeavesEndsThePlayQuietly) {
    // Reading from the null device meets the end of input at once, so the play stops when the two
    // given answers are used up and the test cannot hang.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    open("M", kFixtureContent);
    // Its own temporary folder, away from other tests running beside this one.
    const std::filesystem::path temporary = std::filesystem::path(session_.dataDir) / "tmp";
    std::filesystem::create_directories(temporary);
    const char* saved = std::getenv("TMPDIR");
    // Copied, because the pointer from getenv may become invalid once setenv changes the variable.
    const std::string before = saved ? saved : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    const ToolRun run =
        runTool(runPlayTool, {"--gender", "M", "--partner", "5", "--content", kFixtureContent, "--answers", "1,2"});
    // Restored before the checks, so a failed one cannot leave the changed folder behind. A
    // variable that was not set is removed again, since an empty one is not the same.
    if (saved)
        setenv("TMPDIR", before.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("> 2"), std::string::npos) << "it played the answers it had";
    // "== " opens the headline of an ending, so its absence shows that none was printed.
    EXPECT_EQ(run.out.find("== "), std::string::npos) << run.out;
    // The tool was pointed at this folder through TMPDIR, so anything left in it would be the
    // tool's own.
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

TEST_F(PlayTest, BadInput) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--gender", "X", "--partner", "0"},
          {"--gender", "M", "--partner", "10"},
          {"--gender", "F"},
          {"--partner", "1"},
          {"--gender", "M", "--partner", "1", "--answers", "1,4"},
          {"--gender", "M", "--partner", "1", "--answers", "1,,2"},
          {"--gender", "M", "--partner", "1", "--speed", "0"},
          {"--gender", "M", "--partner", "1", "--seed", "x"},
          {"--gender", "M", "--partner", "1", "--from", "-1"},
          {"--gender", "M", "--partner", "1", "--policy", "kind"},
          {"--gender", "M", "--partner", "1", "--clock-start", "2016-13-01 00:00"},
          {"--gender", "M", "--partner", "1", "--clock-start", "2016-04-31 00:00"},
          {"--gender", "M", "--partner", "1", "--clock-start", "1475323200"}}) {
        const ToolRun run = runTool(runPlayTool, args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_NE(run.err.find("usage: heartline play"), std::string::npos);
    }
    const ToolRun run =
        runTool(runPlayTool, {"--gender", "M", "--partner", "1", "--content", session_.dataDir + "/none"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(session_.dataDir + "/none/M/characters.json: error: missing"), std::string::npos) << run.err;
}

// The writer's aids: each message and reply with its index, the effects on
// request, a start at a later message with the affection the policy gives,
// the clock from a chosen moment, and the epilogue after a good ending.
TEST_F(PlayTest, IndicesEffectsALaterStartAndTheEpilogue) {
    const ToolRun run =
        runTool(runPlayTool, {"--gender", "M", "--partner", "8", "--content", kShippedContent, "--from", "17",
                              "--effects", "--clock-start", "2016-10-03 21:00", "--answers", "1,1,1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("[Q16]"), std::string::npos) << "before --from nothing is shown:\n" << run.out;
    const size_t first = run.out.find("[Q17] ");
    ASSERT_NE(first, std::string::npos) << run.out;
    // Favourable answers up to Q17 hold affection 100; the clock started at 21:00 on 3 October.
    EXPECT_NE(run.out.find("affection 100 -> "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(first - 13, 5), "10-04") << run.out;
    for (const char* effect : {"(+20)", "(+10)", "(-30)"}) EXPECT_NE(run.out.find(effect), std::string::npos) << effect;
    EXPECT_NE(run.out.find("[Q17] you: "), std::string::npos);
    EXPECT_NE(run.out.find("(the route ends here: no reply is sent)"), std::string::npos) << run.out;
    // The last message lists no replies: nothing follows it, so it must not read as a no-answer message.
    EXPECT_EQ(run.out.find("(no reply: the next message follows)"), std::string::npos) << run.out;

    const ToolRun good =
        runTool(runPlayTool, {"--gender", "M", "--partner", "8", "--content", kShippedContent, "--from", "19"});
    ASSERT_EQ(good.status, 0) << good.err;
    EXPECT_NE(good.out.find("== good ending"), std::string::npos) << good.out;
    const size_t page = good.out.find("epilogue, page 1 of 2");
    ASSERT_NE(page, std::string::npos) << good.out;
    EXPECT_GT(page, good.out.find("== good ending"));
    EXPECT_NE(good.out.find("epilogue, page 2 of 2"), std::string::npos);
}

// A folder holding a saved game is never played over.
TEST_F(PlayTest, ASavedGameIsNeverTouched) {
    open("M", kFixtureContent);  // its store now holds a first start
    const ToolRun run = runTool(runPlayTool, {"--gender", "M", "--partner", "0", "--data-dir", session_.dataDir,
                                              "--content", kFixtureContent, "--answers", "1"});
    // Reported as wrong usage: the refusal depends on what the chosen folder already holds,
    // although each option is valid in itself.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("already holds a saved game"), std::string::npos);
}

}  // namespace
