// The command line and the terminal printer of the play-through.
#include "tools/play_tool.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversation/content_library.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "tools/map_route.h"
#include "tools/play_session.h"
#include "tools/play_through.h"
#include "tools/usage.h"

namespace {

// Plays one partner's route in the terminal: events are printed as the simulator reports them, and
// the replies come from --answers, the keyboard or, before --from's question, a policy. play opens
// the session and hands two callbacks to playThrough, both ending in one Terminal object. show
// prints a question and remembers its replies; choose then uses them to check what is typed, so
// the question has to be shown before its answer is asked for. Signals, a failed write and the end
// of the input all set the flag gone, which makes choose give up and lets play close its session
// normally.
constexpr const char* kUsage =
    "usage: heartline play --gender M|F --partner 0-9 [--answers 1,3,2,...] [--seed N]\n"
    "                      [--from Q] [--policy favourable|unfavourable|neutral|random] [--effects]\n"
    "                      [--clock-start \"YYYY-MM-DD HH:MM\"] [--real-time] [--speed N]\n"
    "                      [--data-dir DIR] [--content DIR]\n";

// The parsed command line. Terminal keeps a reference to it, so it has to outlive the play.
struct PlayArgs {
    ToolSessionOptions session;
    int partner = -1;
    std::vector<int> answers;  // display positions 0-2
    int64_t seed = 1;
    bool realTime = false;
    // How many played seconds pass in one real second; used only when realTime is set.
    double speed = 1;
    int from = 0;  // the first question the writer answers; the policy answers those before it
    SimPolicy policy = SimPolicy::Favourable;
    bool effects = false;
    bool help = false;
};

// Set by a hang-up or an interrupt: the terminal has gone, stop quietly.
volatile sig_atomic_t gone = 0;

// Only sets the flag, which is all a signal handler can do here without risk to the code it
// interrupts. Printing and removing the folder are left to the normal flow, which looks at gone.
void leave(int) { gone = 1; }

void watchTheTerminal() {
    struct sigaction action {};
    action.sa_handler = leave;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a blocked read returns and the play ends
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    ignoreClosedPipes();
}

// Turns the numbers as the writer sees them into positions counted from 0: "1,3,2" becomes 0, 2,
// 1. A repeated --answers adds to the list.
std::string parseAnswers(std::string_view text, std::vector<int>& out) {
    size_t start = 0;
    // The "<=" gives a last, empty item its turn: after "1," start is 2, equal to the size, and
    // the empty item is refused. After "1" start is 2 with size 1, and the loop ends.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        if (item.size() != 1 || item[0] < '1' || item[0] > '3')
            return "--answers takes numbers 1-3 separated by commas";
        out.push_back(item[0] - '1');
        start = comma + 1;
    }
    return {};
}

// Reads the options from left to right and stops at the first problem, returned as text; an empty
// text means the arguments can be used. Required options are checked after the loop, as they may
// stand anywhere.
std::string parseArgs(int argc, char** argv, PlayArgs& args) {
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long number = 0;
        std::string problem;
        if (parseRouteOption(argc, argv, i, args.session, args.partner, problem)) {
            if (!problem.empty()) return problem;
        } else if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--real-time") {
            args.realTime = true;
        } else if (arg == "--effects") {
            args.effects = true;
        } else if (arg == "--from" && hasValue) {
            if (!parseWholeNumber(argv[++i], number) || number < 0 || number > 99)
                return "--from must be a question index, 0-99";
            args.from = static_cast<int>(number);
        } else if (arg == "--policy" && hasValue) {
            const auto policy = simPolicyNamed(argv[++i]);
            if (!policy) return "--policy must be favourable, unfavourable, neutral or random";
            args.policy = *policy;
        } else if (arg == "--clock-start" && hasValue) {
            if (!parseClockStart(argv[++i], args.session.firstStart))
                return "--clock-start must be a local time \"YYYY-MM-DD HH:MM\" (years 2000-2099)";
        } else if (arg == "--answers" && hasValue) {
            problem = parseAnswers(argv[++i], args.answers);
            if (!problem.empty()) return problem;
        } else if (arg == "--seed" && hasValue) {
            if (!parseWholeNumber(argv[++i], number)) return "--seed must be a whole number";
            args.seed = number;
        } else if (arg == "--speed" && hasValue) {
            char* end = nullptr;
            args.speed = std::strtod(argv[++i], &end);
            // An empty value converts to 0 and fails the test for above 0. Writing it as !(speed >
            // 0) refuses NaN too, since every comparison with NaN is false; infinity needs its own
            // test.
            if (*end != '\0' || !(args.speed > 0) || !std::isfinite(args.speed)) return "--speed must be above 0";
            // A speed has a meaning only when the waits are really waited out, so it switches them
            // on by itself.
            args.realTime = true;
        } else if (arg == "--data-dir" && hasValue) {
            args.session.dataDir = argv[++i];
        } else {
            return "unknown or incomplete option: " + std::string(arg);
        }
    }
    if (args.help) return {};
    if (args.session.gender.empty()) return "--gender is required";
    if (args.partner < 0) return "--partner is required";
    return {};
}

// Terminal colours (ANSI), empty when the output is not a terminal.
struct Style {
    bool on = false;
    const char* wrap(const char* code) const { return on ? code : ""; }
    const char* name() const { return wrap("\033[1;36m"); }
    const char* good() const { return wrap("\033[32m"); }
    const char* bad() const { return wrap("\033[31m"); }
    const char* dim() const { return wrap("\033[2m"); }
    const char* bold() const { return wrap("\033[1m"); }
    const char* off() const { return wrap("\033[0m"); }
};

// Shows the two largest units and drops the rest: 3725 seconds give "1 h 02 min", 125 give "2 min
// 05 s", 45 give "45 s".
std::string duration(int64_t seconds) {
    char buf[48];
    if (seconds >= 3600)
        std::snprintf(buf, sizeof buf, "%lld h %02lld min", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds % 3600 / 60));
    else if (seconds >= 60)
        std::snprintf(buf, sizeof buf, "%lld min %02lld s", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    else
        std::snprintf(buf, sizeof buf, "%lld s", static_cast<long long>(seconds));
    return buf;
}

// "10-01 12:03" from a calendar number YYYYMMDDhhmmss.
std::string calendar(int64_t stamp) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d %02d:%02d", static_cast<int>(stamp / 100000000 % 100),
                  static_cast<int>(stamp / 1000000 % 100), static_cast<int>(stamp / 10000 % 100),
                  static_cast<int>(stamp / 100 % 100));
    return buf;
}

// Converts seconds since the first start into the calendar number that calendar takes, in local
// time. 1 October 2016, 12:03:00 gives 2016100112 after the hour, times 10000, plus 3 * 100, which
// is 20161001120300.
std::string clockAt(int64_t firstStart, int64_t t) {
    const std::time_t when = static_cast<std::time_t>(firstStart + t);
    std::tm local{};
    localtime_r(&when, &local);
    return calendar(
        ((((local.tm_year + 1900LL) * 100 + local.tm_mon + 1) * 100 + local.tm_mday) * 100 + local.tm_hour) * 10000 +
        local.tm_min * 100 + local.tm_sec);
}

// Prints the played partner's events and takes the player's answers.
class Terminal {
public:
    // The random policy draws from a generator of its own, so its choices here take no numbers
    // from the process-wide one.
    Terminal(const PlayArgs& args, std::string name, std::array<int, 3> effects)
        : args_(args), name_(std::move(name)), effects_(effects), policyRng_(args.seed), live_(args.from == 0) {
        // NO_COLOR counts by being present, whatever its value, even an empty one.
        style_.on = isatty(fileno(stdout)) && !std::getenv("NO_COLOR");
        const char* term = std::getenv("TERM");
        if (term && std::string_view(term) == "dumb") style_.on = false;
    }

    void header() {
        std::printf("%sheartline play%s: list %s, partner %d, %s%s%s (seed %lld)\n", style_.bold(), style_.off(),
                    args_.session.gender.c_str(), args_.partner, style_.name(), name_.c_str(), style_.off(),
                    static_cast<long long>(args_.seed));
        const ScriptContent& s = script();
        std::printf("%s, %s, %s; the good ending from affection %d\n", counted(s.questions.size(), "message").c_str(),
                    counted(s.mails.size(), "mail").c_str(), counted(s.stories.size(), "story log").c_str(),
                    kGoodEndingMotion);
        if (args_.from > 0)
            std::printf("%sthe messages before Q%d are answered %s, unseen%s\n", style_.dim(), args_.from,
                        policyName(args_.policy), style_.off());
        std::printf("\n");
    }

    // Takes each event of the played partner in order. motion_ still holds the affection of the
    // event before until the end of the method, which is what the answer branch compares with.
    void show(const SimEvent& e) {
        if (gone) return;
        // Before --from's question everything happens unseen, the clock included.
        if (!live_) {
            if (e.event != "question" || e.q < args_.from) {
                // Kept up to date while unseen, so that the first answer shown starts from the
                // right affection.
                motion_ = e.motion;
                return;
            }
            live_ = true;
            // Without this the first visible question would be preceded by a wait for the whole
            // unseen part, slept through under --real-time.
            shownT_ = e.t;
        }
        waitFor(e.t);
        if (e.event == "appear") {
            line(e.t, std::string(style_.name()) + name_ + style_.off() + " is on the talk list");
        } else if (e.event == "read") {
            line(e.t, std::string(style_.dim()) + "read" + style_.off());
        } else if (e.event == "question") {
            // A question carries its own calendar time in shownTime; the other events are stamped
            // by line from their seconds since the start.
            std::printf("%s  %s[Q%d]%s %s%s%s: %s\n", calendar(e.shownTime).c_str(), style_.dim(), e.q, style_.off(),
                        style_.name(), name_.c_str(), style_.off(), e.text.c_str());
            if (e.q + 1 == static_cast<int>(script().questions.size())) {
                // The route ends as its last message arrives, whether or not the script still lists replies for it.
                std::printf("               %s(the route ends here: no reply is sent)%s\n", style_.dim(), style_.off());
                replies_.clear();
            } else {
                for (size_t i = 0; i < e.replies.size(); ++i)
                    std::printf("               %zu. %s%s\n", i + 1, e.replies[i].c_str(),
                                effectOf(e.q, e.replies[i]).c_str());
                if (e.replies.empty())
                    std::printf("               %s(no reply: the next message follows)%s\n", style_.dim(),
                                style_.off());
                // choose accepts only as many numbers as there are replies here.
                replies_ = e.replies;
            }
        } else if (e.event == "answer") {
            // With 50 before and 70 after, delta is 20 and the line shows "50 -> 70" in the colour
            // for good.
            const int delta = e.motion - motion_;
            const char* colour = delta > 0 ? style_.good() : delta < 0 ? style_.bad() : "";
            line(e.t, "[Q" + std::to_string(e.q) + "] you: " + e.text + "   " + colour + "affection " +
                          std::to_string(motion_) + " -> " + std::to_string(e.motion) + style_.off());
        } else if (e.event == "mail") {
            line(e.t, "mail from " + std::string(style_.bold()) + e.sender + style_.off() + " (" +
                          std::to_string(e.exchanges.size()) + " exchanges)");
            for (const auto& [text, reply] : e.exchanges) {
                std::printf("               %s: %s\n", e.sender.c_str(), text.c_str());
                if (!reply.empty()) std::printf("               you: %s\n", reply.c_str());
            }
        } else if (e.event == "mailRead") {
            line(e.t, std::string(style_.dim()) + "mail read" + style_.off());
        } else if (e.event == "story") {
            line(e.t, "story log");
            size_t start = 0;
            while (start <= e.text.size()) {
                const size_t end = std::min(e.text.find('\n', start), e.text.size());
                std::printf("               | %s\n", e.text.substr(start, end - start).c_str());
                start = end + 1;
            }
        } else if (e.event == "lock") {
            const ScriptContent& s = script();
            // An empty lock stands in if the script has none, so the label can still be asked for.
            const LockContent lock = s.lock.value_or(LockContent{});
            line(e.t,
                 std::string(style_.dim()) + "waits: " + lockReleaseLabel(args_.session.gender, lock) + style_.off());
        } else if (e.event == "unlock") {
            line(e.t, std::string(style_.dim()) + "the wait is over" + style_.off());
        } else if (e.event == "end") {
            ended_ = true;
            const char* colour = e.kind == "good" ? style_.good() : e.kind == "bad" ? style_.bad() : style_.bold();
            std::printf("\n%s== %s ending, affection %d ==%s\n", colour, e.kind.c_str(), e.motion, style_.off());
            if (e.kind == "good") epilogue();
        }
        motion_ = e.motion;
        std::fflush(stdout);
        // With SIGPIPE ignored, a reader that has gone shows up only as this error after the
        // flush. The flag then makes the next choose give up.
        if (std::ferror(stdout)) gone = 1;
    }

    // Returns the position of the reply on the screen, 0 to 2, or nothing to end the run. The
    // sources are tried in order: the policy for questions before --from, then the --answers list,
    // then the keyboard once the list is used up.
    std::optional<int> choose(const messageManager& c) {
        if (gone) return std::nullopt;
        if (c.questionNumber < args_.from) {
            // The policies name answer slots of the script, not positions on the screen; the
            // random one draws a slot from 0 to 2.
            const int slot = args_.policy == SimPolicy::Favourable     ? 0
                             : args_.policy == SimPolicy::Unfavourable ? 1
                             : args_.policy == SimPolicy::Neutral      ? 2
                                                                       : policyRng_.nextNonNegative() % 3;
            // choiceOrder tells which slot stands at each position. With the order 2, 0, 1 the
            // favourable slot 0 is found at position 1, and 1 is returned.
            for (int position = 0; position < 3; ++position)
                if (c.choiceOrder[position] == slot) return position;
            return 0;
        }
        // next_ moves only here, so the first number of --answers belongs to the first question
        // the writer answers, not to one the policy took.
        if (next_ < args_.answers.size()) {
            const int position = args_.answers[next_++];
            std::printf("> %d\n", position + 1);
            return position;
        }
        for (;;) {
            std::printf("> ");
            std::fflush(stdout);
            char buf[64];
            // A signal interrupts the blocked read, which then returns null like the end of the
            // input; gone is tested as well in case a line arrived at the same moment.
            if (!std::fgets(buf, sizeof buf, stdin) || gone) {
                gone = 1;
                std::printf("\n");
                return std::nullopt;
            }
            const std::string_view answer(buf, std::strcspn(buf, "\r\n"));
            // A terminal echoes what was typed; a pipe does not, so the transcript shows it.
            if (!isatty(fileno(stdin))) std::printf("%.*s\n", static_cast<int>(answer.size()), answer.data());
            // With two replies the upper bound is '3', exclusive, so only 1 and 2 pass. Anything
            // else but q prints the hint and asks again.
            if (answer.size() == 1 && answer[0] >= '1' && answer[0] < '1' + static_cast<int>(replies_.size()))
                return answer[0] - '1';
            if (answer == "q") {
                gone = 1;
                return std::nullopt;
            }
            std::printf("answer 1, 2 or 3 (q to stop)\n");
        }
    }

    void finish() {
        // gone covers every early stop, so this line is printed only when the simulator came to
        // its end without an ending.
        if (!ended_ && !gone) std::printf("\n== no ending: the route waits on a lock that is never released ==\n");
        std::fflush(stdout);
    }

private:
    const ScriptContent& script() const {
        return ContentLibrary::instance().script(args_.session.gender, args_.partner);
    }

    void line(int64_t t, const std::string& text) {
        std::printf("%s  %s\n", clockAt(args_.session.firstStart, t).c_str(), text.c_str());
    }

    // 1 gives "1 mail", while 0 and 2 give "0 mails" and "2 mails".
    static std::string counted(size_t n, const std::string& one) {
        return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
    }

    static const char* policyName(SimPolicy policy) {
        switch (policy) {
            case SimPolicy::Favourable: return "favourably";
            case SimPolicy::Unfavourable: return "unfavourably";
            case SimPolicy::Neutral: return "neutrally";
            case SimPolicy::Random: return "at random";
        }
        return "";
    }

    // " (+20)" after a reply with --effects: the engine's effect of the slot whose text it is.
    std::string effectOf(int q, const std::string& reply) const {
        if (!args_.effects) return {};
        const ScriptContent& s = script();
        if (q < 0 || q >= static_cast<int>(s.questions.size())) return {};
        const std::vector<std::string>& answers = s.questions[static_cast<size_t>(q)].answers;
        for (size_t slot = 0; slot < answers.size() && slot < 3; ++slot) {
            // The replies of an event come in screen order, while effects_ goes by slot, so the
            // text is what connects the two.
            if (answers[slot] != reply) continue;
            const int effect = effects_[slot];
            const char* colour = effect > 0 ? style_.good() : effect < 0 ? style_.bad() : "";
            return std::string("   ") + colour + "(" + (effect > 0 ? "+" : "") + std::to_string(effect) + ")" +
                   style_.off();
        }
        return {};
    }

    // The album's story of a good ending, page by page, with the player's name in it.
    void epilogue() {
        const std::vector<std::string>& pages =
            ContentLibrary::instance().character(args_.session.gender, args_.partner).epilogue;
        for (size_t p = 0; p < pages.size(); ++p) {
            std::string page = pages[p];
            const std::string mark = "{name}";
            // The search goes on behind the inserted name. Were it to start at the same place, a
            // name containing the mark would be replaced without end.
            for (size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at))
                page.replace(at, mark.size(), args_.session.playerName), at += args_.session.playerName.size();
            std::printf("\n%sepilogue, page %zu of %zu%s\n", style_.bold(), p + 1, pages.size(), style_.off());
            size_t start = 0;
            while (start <= page.size()) {
                const size_t end = std::min(page.find('\n', start), page.size());
                std::printf("   %s\n", page.substr(start, end - start).c_str());
                start = end + 1;
            }
        }
    }

    // The wait before an event: shown, and waited out with --real-time.
    void waitFor(int64_t t) {
        // Events at the same second follow each other without a wait line.
        if (t <= shownT_) return;
        std::printf("             %s... %s%s\n", style_.dim(), duration(t - shownT_).c_str(), style_.off());
        if (args_.realTime) {
            std::fflush(stdout);
            // A wait of 90 seconds at speed 60 becomes 1.5 real seconds, split into 1 second and
            // 500000000 nanoseconds.
            const double seconds = static_cast<double>(t - shownT_) / args_.speed;
            timespec left{static_cast<time_t>(seconds), static_cast<long>((seconds - std::floor(seconds)) * 1e9)};
            // An interrupted nanosleep writes the remaining time back into left, so the loop
            // sleeps only the rest, unless the signal was one that sets gone.
            while (!gone && nanosleep(&left, &left) != 0 && errno == EINTR) {}
        }
        shownT_ = t;
    }

    const PlayArgs& args_;
    std::string name_;
    std::array<int, 3> effects_;
    eng::Rand48 policyRng_;
    bool live_;  // showing the events: from the start, or from --from's question
    Style style_;
    // The replies of the question last shown, in screen order; empty for the last message.
    std::vector<std::string> replies_;
    size_t next_ = 0;
    int motion_ = 50;
    int64_t shownT_ = 0;
    bool ended_ = false;
};

// The effect of each answer slot, taken from the engine in a session of its
// own: the engine answers a scratch conversation to find them, and in the
// played session that would stand as partner 0's answer.
std::optional<std::array<int, 3>> engineReplyEffects(const PlayArgs& args) {
    ToolSessionOptions scratch = args.session;
    // An empty folder name asks for a temporary one, so the scratch answers stay out of a folder
    // given with --data-dir.
    scratch.dataDir.clear();
    ToolSession session;
    if (openToolSession("play", scratch, session) != 0) return std::nullopt;
    const AffectionRule rule = affectionRuleOfTheEngine();
    const std::array<int, 3> effects = {replyEffect(rule, 0), replyEffect(rule, 1), replyEffect(rule, 2)};
    closeToolSession(session);
    return effects;
}

// Runs the whole play and returns 0 also when the writer stops early; only a set-up that fails
// gives another status.
int play(const PlayArgs& args) {
    std::array<int, 3> effects{};
    // Done before the played session is opened, because opening a session redirects the
    // process-wide clock and writable path. Without --effects the zeros stay and effectOf never
    // shows them.
    if (args.effects) {
        const auto found = engineReplyEffects(args);
        if (!found) return 1;
        effects = *found;
    }
    ToolSession session;
    if (const int status = openToolSession("play", args.session, session)) return status;
    watchTheTerminal();
    gone = 0;
    Terminal terminal(args, ContentLibrary::instance().character(args.session.gender, args.partner).shortName, effects);
    terminal.header();
    // Seeded after the scratch session, so whatever that one drew cannot change the run: the same
    // seed plays alike with and without --effects.
    eng::Rand48::process().seed(args.seed);
    SimOptions options;
    options.gender = args.session.gender;
    options.seed = args.seed;
    options.policy = args.policy;
    options.seconds = kPlayThroughSeconds;
    playThrough(
        args.partner, options, [&terminal](const messageManager& c) { return terminal.choose(c); },
        [&terminal](const SimEvent& e) { terminal.show(e); });
    // The closing line is printed before the session is closed, and both also happen after an
    // interrupt, since the handlers do not end the process.
    terminal.finish();
    closeToolSession(session);
    return 0;
}

}  // namespace

int runPlayTool(int argc, char** argv) {
    PlayArgs args;
    const std::string problem = parseArgs(argc, argv, args);
    if (!problem.empty()) return tool_usage::error("heartline play", problem, kUsage);
    if (args.help) return tool_usage::help(kUsage);
    eng::log::setMinimumLevel(eng::log::Level::Warning);
    return play(args);
}
