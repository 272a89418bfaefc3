// The lints against the simulated runs; see timed_lints.h.
#include "tools/timed_lints.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <tuple>

#include "conversation/content_library.h"

namespace {

// Checks the texts of simulated runs against the moment each one arrives. timedLints feeds the
// runs in order to one Linter, whose run method gets the delivered texts from linesOf and tests
// them with timeOfDay, crossRoute and, once the partner has asked a question, dayJump. Findings
// gather in a map that outlives the single run, so the first run to show a finding supplies its
// message. problems moves the findings out and therefore comes last.
constexpr std::string_view kDayJumps[] = {"明天", "昨天", "昨晚",   "前天", "后天", "第二天",  "一个月",
                                          "几天", "一周", "一星期", "上周", "下周", "好久不见"};

struct TimeOfDay {
    std::string_view word;
    int from, to;  // local hours [from, to); to < from runs past midnight
};
constexpr TimeOfDay kTimesOfDay[] = {
    {"早上", 5, 10},  {"早安", 5, 11},  {"上午", 7, 12}, {"中午", 11, 14}, {"下午", 12, 18}, {"傍晚", 16, 20},
    {"晚上", 18, 24}, {"今晚", 17, 24}, {"晚安", 21, 4}, {"深夜", 22, 4},  {"半夜", 23, 5},  {"凌晨", 0, 6},
};

// For 21 to 4 the range wraps, so hour 23 passes by the first test and hour 3 by the second, while
// 12 fails both. For 18 to 24 both bounds must hold.
bool inHours(int hour, const TimeOfDay& d) {
    return d.from < d.to ? hour >= d.from && hour < d.to : hour >= d.from || hour < d.to;
}

// Time into the run, to the second: two events a few seconds apart must read apart.
std::string clock(int64_t t) {
    // Hours are not wrapped at a day: 3725 seconds give 1:02:05 and 90000 give 25:00:00.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(t / 3600),
                  static_cast<long long>(t % 3600 / 60), static_cast<long long>(t % 60));
    return buf;
}

// Shows the two largest units only: 3725 seconds read "1 h 2 min", without the last 5 seconds.
std::string interval(int64_t seconds) {
    if (seconds >= 3600) return std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min";
    if (seconds >= 60) return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    return std::to_string(seconds) + " s";
}

// field("questions", 6, ".text") gives questions[6].text. Reviewed entries are matched on this
// exact spelling, so changing it would make them stale.
std::string field(const char* list, size_t i, const std::string& rest) {
    return std::string(list) + "[" + std::to_string(i) + "]" + rest;
}

// One text a partner's script delivers, with where it is in the file.
struct Line {
    std::string field;
    std::string text;
};

// The texts an event delivers: a message, a story log, a mail's lines.
std::vector<Line> linesOf(const ScriptContent& s, const SimEvent& e) {
    // An index outside the script's list yields no line. A mail yields one line per exchange, all
    // judged at the time of the one event.
    std::vector<Line> out;
    if (e.event == "question" && e.q >= 0 && e.q < static_cast<int>(s.questions.size()))
        out.push_back(
            {field("questions", static_cast<size_t>(e.q), ".text"), s.questions[static_cast<size_t>(e.q)].text});
    if (e.event == "story" && e.log && *e.log >= 0 && *e.log < static_cast<int>(s.stories.size()))
        out.push_back(
            {field("stories", static_cast<size_t>(*e.log), ".text"), s.stories[static_cast<size_t>(*e.log)].text});
    if (e.event == "mail" && e.mail && *e.mail >= 0 && *e.mail < static_cast<int>(s.mails.size()))
        for (size_t j = 0; j < s.mails[static_cast<size_t>(*e.mail)].exchanges.size(); ++j)
            out.push_back({field("mails", static_cast<size_t>(*e.mail), "." + field("exchanges", j, ".line")),
                           s.mails[static_cast<size_t>(*e.mail)].exchanges[j].line});
    return out;
}

std::vector<std::string> namesOf(const CharacterContent& c) {
    std::vector<std::string> names;
    auto add = [&names](const std::string& n) {
        // The size is in bytes, and a CJK letter takes three in UTF-8. Shorter names are left out,
        // as crossRoute searches for them anywhere in a text.
        if (n.size() >= 6 && std::find(names.begin(), names.end(), n) == names.end())
            names.push_back(n);  // two CJK letters
    };
    add(c.fullName);
    // With the spaces removed, "ABC DEFGHI" is also found as "ABCDEFGHI"; the part after the first
    // space, "DEFGHI", is added below.
    std::string joined = c.fullName;
    std::erase(joined, ' ');
    add(joined);
    add(c.shortName);
    if (const size_t space = c.fullName.find(' '); space != std::string::npos) add(c.fullName.substr(space + 1));
    return names;
}

class Linter {
public:
    Linter(std::string_view list, int64_t firstStart) : list_(list), firstStart_(firstStart) {}

    void run(const ListRun& r) {
        // These maps are local, so times from one run never mix with those of the next.
        std::map<int, int64_t> appeared, lastMessage;
        std::map<int, int> lastQ;
        // A partner locked from the start appears on the talk list at its release.
        for (const SimEvent& e : r.events)
            if (e.event == "appear" || e.event == "unlock") appeared.try_emplace(e.partner, e.t);
        for (const SimEvent& e : r.events) {
            if (e.event != "question" && e.event != "story" && e.event != "mail") continue;
            const ScriptContent& s = ContentLibrary::instance().script(list_, e.partner);
            const auto previous = lastMessage.find(e.partner);
            for (const Line& line : linesOf(s, e)) {
                // Only questions set the previous time, so a story or mail is measured from the
                // partner's last question. lastQ is set together with lastMessage and thus has an
                // entry here.
                if (previous != lastMessage.end()) dayJump(r, e, line, e.t - previous->second, lastQ[e.partner]);
                timeOfDay(r, e, line);
                crossRoute(r, e, line, appeared);
            }
            if (e.event == "question") {
                // Updated after the lines are checked; done earlier, a question would be measured
                // against itself with a gap of 0.
                lastMessage[e.partner] = e.t;
                lastQ[e.partner] = e.q;
            }
        }
    }

    std::vector<ContentProblem> problems() {
        std::vector<ContentProblem> out;
        // The order is that of the map's key: partner, then field as text, then code, so
        // questions[10] comes before questions[2].
        for (auto& [key, p] : found_) out.push_back(std::move(p));
        return out;
    }

private:
    // The first finding per line and kind is kept: the earliest seed that shows it.
    void warn(int partner, const Line& line, const char* code, const std::string& message) {
        ContentProblem p(ContentLibrary::instance().displayedFile(std::string(list_) + "/script_" +
                                                                  std::to_string(partner) + ".json"),
                         line.field, message);
        p.warning = true;
        p.code = code;
        // Keeps an existing finding. dayJump and timeOfDay share the code "time-word", so a line
        // that fails both gets one warning, from dayJump if both show in the same event.
        found_.try_emplace({partner, line.field, code}, std::move(p));
    }

    void dayJump(const ListRun& r, const SimEvent& e, const Line& line, int64_t gap, int previousQ) {
        if (gap >= kDayJumpSeconds) return;
        for (std::string_view word : kDayJumps) {
            if (line.text.find(word) == std::string::npos) continue;
            warn(e.partner, line, "time-word",
                 "says \"" + std::string(word) + "\" but follows Q" + std::to_string(previousQ) + " by " +
                     interval(gap) + " (seed " + std::to_string(r.seed) + ")");
            return;
        }
    }

    void timeOfDay(const ListRun& r, const SimEvent& e, const Line& line) {
        // The hour depends on the process's time zone. firstStart has to be noon in that zone for
        // the "starts at 12:00" in the message to hold.
        const std::time_t when = static_cast<std::time_t>(firstStart_ + e.t);
        std::tm local{};
        localtime_r(&when, &local);
        for (const TimeOfDay& d : kTimesOfDay) {
            // Each word is tested by itself, and one that fits does not excuse another. "晚安" (21
            // to 4) is reported at 20:30 but not at 21:00.
            if (line.text.find(d.word) == std::string::npos || inHours(local.tm_hour, d)) continue;
            char shown[16];
            std::snprintf(shown, sizeof shown, "%02d:%02d", local.tm_hour, local.tm_min);
            warn(e.partner, line, "time-word",
                 "says \"" + std::string(d.word) + "\" but arrives at " + shown +
                     " for a player who starts at 12:00 (" + clock(e.t) + " into seed " + std::to_string(r.seed) + ")");
            return;
        }
    }

    void crossRoute(const ListRun& r, const SimEvent& e, const Line& line, const std::map<int, int64_t>& appeared) {
        const ContentLibrary& lib = ContentLibrary::instance();
        for (int other = 0; other < ContentLibrary::kPartners; ++other) {
            if (other == e.partner) continue;
            for (const std::string& name : namesOf(lib.character(list_, other))) {
                if (line.text.find(name) == std::string::npos) continue;
                const auto seen = appeared.find(other);
                // Appearing at the very second of the line is early enough. The break skips this
                // partner's other names, for which the answer would be the same.
                if (seen != appeared.end() && seen->second <= e.t) break;
                const std::string later = seen == appeared.end() ? "has not appeared by the end of the run"
                                                                 : "appears only at " + clock(seen->second);
                warn(e.partner, line, "cross-route",
                     "names " + name + " (partner " + std::to_string(other) + "), who " + later +
                         ", while this line arrives at " + clock(e.t) + " (seed " + std::to_string(r.seed) + ")");
                // One name per partner is enough. If a line names several partners too early, the
                // map keeps the one with the lowest number.
                break;
            }
        }
    }

    // A view, not a copy: the text behind list must outlive the Linter, as it does within
    // timedLints.
    std::string_view list_;
    int64_t firstStart_;
    std::map<std::tuple<int, std::string, std::string>, ContentProblem> found_;
};

}  // namespace

std::vector<ContentProblem> timedLints(std::string_view list, const std::vector<ListRun>& runs, int64_t firstStart) {
    Linter linter(list, firstStart);
    for (const ListRun& r : runs) linter.run(r);
    return linter.problems();
}
