// The game's design numbers for the twenty conversations and the epilogues,
// kept as data, and the checks that hold the content files to them.
#include "conversation/content_validator.h"

#include "engine/services/file_utils.h"
#include "platform/localized_string.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/base/utf8.h"

namespace {

// Keeps tables of the expected shape of each conversation and epilogue, and compares the loaded
// content with them. validateContent walks both lists, taking a list's characters before its
// scripts. Each validator builds a Checker bound to one file name and to the caller's problem
// vector, then hands it down to the helpers, which add their findings through it. A mismatch is
// recorded and checking goes on, so one run can report many problems. The localisation files take
// a separate route through validateLocalizedFiles, without a Checker.
constexpr int kOutside = -1;  // mail sender from outside the list

// One expected mail, matched by position: entry k is compared with mail k of the file, so the
// order of entries matters. {10, 2, 1, 9} reads as question 10, two exchanges, ending with the
// player's reply, sent by partner 9.
struct MailDesign {
    int question;
    int exchanges;
    int endsWithReply;
    int sender;  // character index of the same list, or kOutside
};
struct StoryDesign {
    int appear;
    int detail;
};
// unlockName holds a character index, not a text. A lockQ of 0 belongs to a conversation that
// waits before it has started, and a negative unlockQ stands for the partner's question count. {0,
// 7, 10} waits from the start until partner 7's question number reaches 9.
struct LockDesign {
    int lockQ;
    int unlockName;
    int unlockQ;
};
// list and index are the key findDesign looks up. noAnswerQuestion counts from 1, so 9 exempts
// questions[8] from having replies; 0 and -1 both exempt none, yet the file must hold the very
// value given here. An empty lock means the script must have none.
struct ScriptDesign {
    const char* list;
    int index;
    int questions;
    int noAnswerQuestion;
    std::vector<MailDesign> mails;
    std::vector<StoryDesign> stories;
    std::optional<LockDesign> lock;
};

const std::vector<ScriptDesign>& scriptDesigns() {
    // Built on the first call and kept for the rest of the run, so the pointers findDesign returns
    // into it stay valid.
    static const std::vector<ScriptDesign> designs = {
        {"M", 0, 19, -1, {{10, 2, 1, 9}, {17, 2, 0, 9}}, {}, {}},
        {"M", 1, 19, -1, {{10, 2, 1, 0}}, {}, LockDesign{0, 0, 6}},
        {"M", 2, 19, 9, {{9, 2, 0, 1}, {13, 2, 1, kOutside}}, {{9, 2}}, {}},
        {"M", 3, 21, 10, {{5, 2, 1, 1}}, {{10, 1}}, {}},
        {"M", 4, 18, -1, {{6, 2, 0, 9}, {9, 2, 1, 7}}, {}, {}},
        {"M",
         5,
         20,
         -1,
         {{6, 2, 0, 9}, {8, 2, 0, 0}, {12, 2, 1, 6}, {14, 1, 0, 0}, {18, 1, 0, 9}},
         {},
         LockDesign{8, 6, -1}},
        {"M", 6, 20, -1, {{15, 3, 0, 9}}, {}, LockDesign{0, 8, 16}},
        {"M", 7, 18, -1, {{12, 2, 0, 5}}, {}, {}},
        {"M", 8, 20, 11, {{8, 2, 0, 7}, {11, 2, 0, 5}}, {{15, 0}}, LockDesign{0, 7, 10}},
        {"M", 9, 21, 10, {{10, 2, 0, 0}}, {{6, 0}, {16, 0}}, LockDesign{16, 6, -1}},
        {"F", 0, 19, -1, {{7, 4, 0, 4}, {15, 2, 0, 6}}, {}, {}},
        {"F", 1, 18, -1, {{9, 3, 1, 8}}, {{11, 0}}, LockDesign{0, 8, 3}},
        {"F", 2, 18, -1, {{10, 2, 0, 3}, {13, 2, 1, 9}}, {}, LockDesign{10, 3, 5}},
        {"F", 3, 20, 6, {{12, 2, 1, 9}}, {{6, 1}}, LockDesign{3, 2, 10}},
        {"F", 4, 18, -1, {{4, 2, 1, 0}, {16, 1, 1, 2}}, {}, LockDesign{15, 2, 11}},
        {"F", 5, 19, -1, {{10, 2, 0, kOutside}}, {}, {}},
        {"F", 6, 19, -1, {{11, 3, 0, 4}}, {}, {}},
        {"F", 7, 19, -1, {{5, 2, 1, 4}, {12, 2, 1, 9}}, {}, {}},
        {"F", 8, 17, 0, {{6, 2, 1, 9}, {7, 3, 0, 1}}, {{6, 3}}, {}},
        {"F", 9, 18, -1, {{5, 3, 0, 0}, {11, 2, 1, 4}, {12, 2, 0, 6}}, {}, {}},
    };
    return designs;
}

// Compares the characters of list, not addresses, since one side is a string_view. An unknown pair
// gives null, which validateScript tests before it uses the design.
const ScriptDesign* findDesign(std::string_view list, int index) {
    for (const ScriptDesign& d : scriptDesigns())
        if (list == d.list && index == d.index) return &d;
    return nullptr;
}

// Epilogue pages of each partner (list M is the one a player of gender "M"
// meets), and the pages that carry the player's name: {partner, page, times}.
struct NamePage {
    int partner;
    int page;
    int times;
};
// Indexed by partner number, so an entry's place in the array is its meaning.
constexpr int kEpiloguePagesM[10] = {2, 3, 2, 2, 2, 2, 2, 2, 2, 2};
constexpr int kEpiloguePagesF[10] = {1, 1, 1, 2, 4, 2, 2, 3, 2, 2};
// A page not named here must hold no name mark at all, because checkEpilogue starts from an
// expected count of 0. Pages count from 0: {4, 1, 2} asks for two marks on the second page of
// partner 4.
const std::vector<NamePage> kNamePagesM = {{1, 2, 1}, {2, 0, 1}, {4, 1, 1}};
const std::vector<NamePage> kNamePagesF = {{3, 0, 1}, {4, 1, 2}, {6, 0, 1}, {7, 0, 1}, {7, 1, 1}, {8, 0, 1}, {9, 0, 1}};
constexpr std::string_view kNameMark = "{name}";

// Limits the exchanges of all mails in one script together, not of each mail. The message in
// checkMails spells out the 10, so the two must change together.
constexpr int kMaxMailLines = 10;
// Below this many messages with three replies the tells are not counted: chance alone makes a pattern.
constexpr int kTellMinimumMessages = 6;
// The message in checkProfile spells out this 4 as well.
constexpr int kMaxDescriptionLines = 4;
// The profile card's right column holds 11 letters at its size 20; list M's
// partner 5 has her occupation drawn at 14 from further left, which holds 17.
constexpr int kCardColumnLetters = 11;
constexpr int kSmallOccupationLetters = 17;
constexpr int kSmallOccupationPartner = 5;

// Stamps its file name on each entry and only borrows the vector, which must outlive it. Entries
// are appended, so several Checkers can fill the same vector one after another.
class Checker {
public:
    Checker(std::string file, std::vector<ContentProblem>& problems) : file_(std::move(file)), problems_(problems) {}

    void problem(const std::string& field, const std::string& message, const char* code = "") {
        ContentProblem p{file_, field, message};
        p.code = code;
        problems_.push_back(std::move(p));
    }
    // Takes code before message, the reverse of problem(). Two string literals would convert in
    // either order, so the compiler does not catch a swap.
    void warn(const std::string& field, const char* code, const std::string& message) {
        ContentProblem p{file_, field, message};
        p.warning = true;
        p.code = code;
        problems_.push_back(std::move(p));
    }

    void expect(const std::string& field, int found, int expected) {
        if (found != expected) problem(field, "is " + std::to_string(found) + ", expected " + std::to_string(expected));
    }

    // A shown text: present, drawable with the game's fonts, and with no
    // placeholder the game would show as written (only epilogue pages fill in
    // "{name}").
    void text(const std::string& field, const std::string& value, bool fillsName = false) {
        // Stops here so that a missing text yields a single entry.
        if (value.empty()) {
            problem(field, "is empty");
            return;
        }
        // firstEmoji returns 0 for none, so only the first emoji of a text is reported, while each
        // unwanted placeholder below gets its own entry.
        if (const char32_t c = firstEmoji(value))
            problem(field, "has an emoji (U+" + hex(c) + "), which the fonts cannot draw");
        for (const std::string& mark : placeholders(value))
            if (!fillsName || mark != kNameMark)
                problem(field,
                        "has the placeholder " + mark + ", which shows as written: " +
                            (fillsName ? "the epilogue fills in {name} only" : "only epilogue pages fill in {name}"),
                        "placeholder");
    }

private:
    // Every "{...}" of the text (up to 40 bytes between the braces, no line break).
    static std::vector<std::string> placeholders(std::string_view value) {
        std::vector<std::string> marks;
        // The search resumes one byte after each opening brace, so a stray brace does not hide a
        // later mark: in "{a{name}" the first brace runs into another one and is dropped, then
        // "{name}" is found.
        for (size_t open = value.find('{'); open != std::string_view::npos; open = value.find('{', open + 1)) {
            const size_t close = value.find_first_of("{}\n", open + 1);
            // The difference includes the opening brace, so 41 allows 40 bytes between the two.
            // "{name}" gives 5; "{}" gives 1 and counts as a mark too.
            if (close != std::string_view::npos && value[close] == '}' && close - open <= 41)
                marks.emplace_back(value.substr(open, close - open + 1));
        }
        return marks;
    }

    static char32_t firstEmoji(const std::string& value) {
        size_t pos = 0;
        while (pos < value.size()) {
            const char32_t c = eng::utf8::next(value, pos);
            // U+FE0F is the variation selector that asks for the emoji form of the character
            // before it, so a sign from outside the range is also caught when written that way.
            if ((c >= 0x1F000 && c <= 0x1FAFF) || c == 0xFE0F) return c;
        }
        return 0;
    }
    static std::string hex(char32_t c) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
        return buf;
    }

    std::string file_;
    std::vector<ContentProblem>& problems_;
};

// at("mails", 2) gives "mails[2]", counting from 0 as the arrays do.
std::string at(const char* name, size_t i) { return std::string(name) + "[" + std::to_string(i) + "]"; }

std::string scriptFile(const ContentLibrary& library, std::string_view list, int index) {
    return library.displayedFile(std::string(list) + "/script_" + std::to_string(index) + ".json");
}

std::string charactersFile(const ContentLibrary& library, std::string_view list) {
    return library.displayedFile(std::string(list) + "/characters.json");
}

// The place here is the place of the reply in a question's answers, so the order of replies in a
// content file carries their effect.
const char* const kSlotNames[3] = {"favourable", "unfavourable", "neutral"};

bool endsWithQuestionMark(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.remove_suffix(1);
    // The full-width mark takes three bytes in UTF-8, so a suffix of the mark's own size is
    // compared instead of the last char.
    for (std::string_view mark : {"?", "？"})
        if (text.size() >= mark.size() && text.substr(text.size() - mark.size()) == mark) return true;
    return false;
}

// What a reader of the three replies can tell without reading them: one slot
// that is the longest, or the only question, in too many of a partner's
// messages gives its effect away. Counted over the messages that offer three
// replies; a slot is "the longest" only when strictly longer than both others.
void checkReplyTells(Checker& c, const ScriptContent& s) {
    int offered = 0, longest[3] = {}, onlyQuestion[3] = {};
    // Leaves out the last message, whose replies are never shown. Written as q + 1 because size()
    // - 1 would wrap round for a script without questions.
    for (size_t q = 0; q + 1 < s.questions.size(); ++q) {
        const std::vector<std::string>& a = s.questions[q].answers;
        if (a.size() != 3) continue;
        ++offered;
        size_t length[3];
        bool asks[3];
        for (size_t slot = 0; slot < 3; ++slot) {
            // Counts letters, not bytes: a Japanese letter takes three bytes in UTF-8, so size()
            // would favour replies with fewer Latin letters.
            length[slot] = eng::utf8::length(a[slot]);
            asks[slot] = endsWithQuestionMark(a[slot]);
        }
        for (int slot = 0; slot < 3; ++slot) {
            // The other two slots, found by wrapping round: slot 1 gives 2 and 0. A message adds
            // to at most one slot in each count, and a tie for longest adds to none.
            const int o1 = (slot + 1) % 3, o2 = (slot + 2) % 3;
            if (length[slot] > length[o1] && length[slot] > length[o2]) ++longest[slot];
            if (asks[slot] && !asks[o1] && !asks[o2]) ++onlyQuestion[slot];
        }
    }
    if (offered < kTellMinimumMessages) return;
    const auto counts = [](const int(&n)[3]) {
        return std::string(kSlotNames[0]) + " " + std::to_string(n[0]) + ", " + kSlotNames[1] + " " +
               std::to_string(n[1]) + ", " + kSlotNames[2] + " " + std::to_string(n[2]);
    };
    for (int slot = 0; slot < 3; ++slot) {
        // More than half: with 18 messages, 9 stay quiet and 10 warn.
        if (longest[slot] * 2 > offered)
            c.warn("questions", "length-balance",
                   std::string("the ") + kSlotNames[slot] + " reply is the longest in " +
                       std::to_string(longest[slot]) + " of " + std::to_string(offered) +
                       " messages (longest: " + counts(longest) + "): its length gives it away");
        // More than a quarter, a tighter limit than for length: with 18 messages, 4 stay quiet and
        // 5 warn.
        if (onlyQuestion[slot] * 4 > offered)
            c.warn("questions", "question-tell",
                   std::string("the ") + kSlotNames[slot] + " reply is the only question in " +
                       std::to_string(onlyQuestion[slot]) + " of " + std::to_string(offered) + " messages (" +
                       counts(onlyQuestion) + "): the question mark gives it away");
    }
}

// Loops over the questions the file has, not the number expected, so after a wrong count the texts
// and replies are still checked.
void checkQuestions(Checker& c, const ScriptContent& s, const ScriptDesign& d) {
    c.expect("questions (count)", static_cast<int>(s.questions.size()), d.questions);
    c.expect("noAnswerQuestion", s.noAnswerQuestion, d.noAnswerQuestion);
    for (size_t q = 0; q < s.questions.size(); ++q) {
        const std::string field = at("questions", q);
        const std::vector<std::string>& replies = s.questions[q].answers;
        c.text(field + ".text", s.questions[q].text);
        // Goes by the design's number, not the script's, so a wrong value in the file does not
        // change which message may lack replies. The design counts from 1 and q from 0: a 9 marks
        // q 8.
        const bool takesNoReply = d.noAnswerQuestion > 0 && static_cast<int>(q) == d.noAnswerQuestion - 1;
        // The conversation ends as its last message arrives: replies there are never offered.
        const bool last = q + 1 == s.questions.size();
        const int answers = static_cast<int>(replies.size());
        // Three replies on the last message are tolerated with a warning, none passes quietly, and
        // another count is a problem. When the last message is also the one that takes no reply,
        // the second branch applies and wants none.
        if (last && !takesNoReply && answers == 3)
            c.warn(field + ".answers", "last-question-replies",
                   "the last message is never answered: these replies are never shown");
        else if (answers != (takesNoReply || last ? 0 : 3))
            c.problem(field + ".answers", std::to_string(answers) + " answers, expected " +
                                              (takesNoReply ? "none (the next message follows at once)"
                                               : last       ? "none or 3 (the last message is never answered)"
                                                            : "3"));
        for (size_t a = 0; a < replies.size(); ++a) {
            c.text(field + "." + at("answers", a), replies[a]);
            // Compares with earlier replies only, so a pair is reported once, at its later index.
            // Empty replies are skipped, as text() has already reported them. Indexes from 3 up
            // are called "extra" because kSlotNames ends at 2.
            for (size_t b = 0; b < a; ++b)
                if (!replies[a].empty() && replies[a] == replies[b])
                    c.warn(field + "." + at("answers", a), "duplicate-reply",
                           std::string("the ") + (a < 3 ? kSlotNames[a] : "extra") + " reply repeats the " +
                               (b < 3 ? kSlotNames[b] : "extra") + " one word for word");
        }
    }
    checkReplyTells(c, s);
}

// The design decides which field must identify the sender: senderName for kOutside, with
// senderPartner negative, or else senderPartner with the exact index. A sender given the wrong way
// gets one entry and no further checks.
void checkMailSender(Checker& c, const ContentLibrary& library, std::string_view list, const MailContent& m,
                     const MailDesign& d, const std::string& field) {
    if (d.sender == kOutside) {
        if (m.senderPartner >= 0) {
            c.problem(field + ".senderPartner", "the sender is outside the list: give senderName instead");
            return;
        }
        c.text(field + ".senderName", m.senderName);
        // An outside sender with a partner's full name would look like that partner, so the name
        // is held against the whole list.
        for (int i = 0; i < ContentLibrary::kPartners; ++i)
            if (!m.senderName.empty() && m.senderName == library.character(list, i).fullName)
                c.problem(field + ".senderName", "is the full name of partner " + std::to_string(i) +
                                                     ": a sender outside the list needs another name");
        return;
    }
    if (m.senderPartner < 0) {
        c.problem(field + ".senderPartner", "missing: the sender is partner " + std::to_string(d.sender));
        return;
    }
    c.expect(field + ".senderPartner", m.senderPartner, d.sender);
}

void checkMails(Checker& c, const ContentLibrary& library, std::string_view list, const ScriptContent& s,
                const ScriptDesign& d) {
    c.expect("mails (count)", static_cast<int>(s.mails.size()), static_cast<int>(d.mails.size()));
    int lines = 0;
    for (size_t k = 0; k < s.mails.size(); ++k) {
        const MailContent& m = s.mails[k];
        const std::string field = at("mails", k);
        // Surplus mails count towards the total too. The design for M 5 adds up to 2 + 2 + 2 + 1 +
        // 1 = 8, within the limit of 10.
        lines += static_cast<int>(m.exchanges.size());
        for (size_t j = 0; j < m.exchanges.size(); ++j) {
            const std::string ex = field + "." + at("exchanges", j);
            c.text(ex + ".line", m.exchanges[j].line);
            const bool last = j + 1 == m.exchanges.size();
            // Follows the file's own endsWithReply, so texts are checked for consistency with the
            // mail as written; whether the flag itself is right is compared with the design
            // further down.
            if (last && m.endsWithReply == 0) {
                if (!m.exchanges[j].reply.empty())
                    c.problem(ex + ".reply", "must be empty: the mail ends with the sender's line");
            } else {
                c.text(ex + ".reply", m.exchanges[j].reply);
            }
        }
        // A surplus mail has no design entry, and d.mails[k] would read past the end. The count
        // check at the top has already reported it, and its texts have been checked above.
        if (k >= d.mails.size()) continue;
        const MailDesign& md = d.mails[k];
        c.expect(field + ".question", m.question, md.question);
        c.expect(field + ".exchanges (count)", static_cast<int>(m.exchanges.size()), md.exchanges);
        c.expect(field + ".endsWithReply", m.endsWithReply, md.endsWithReply);
        checkMailSender(c, library, list, m, md, field);
    }
    if (lines > kMaxMailLines) c.problem("mails", std::to_string(lines) + " lines in all, at most 10");
}

void checkStories(Checker& c, const ScriptContent& s, const ScriptDesign& d) {
    c.expect("stories (count)", static_cast<int>(s.stories.size()), static_cast<int>(d.stories.size()));
    for (size_t k = 0; k < s.stories.size(); ++k) {
        const std::string field = at("stories", k);
        c.text(field + ".text", s.stories[k].text);
        // The same guard as in checkMails: a surplus story has only its text checked.
        if (k >= d.stories.size()) continue;
        c.expect(field + ".appear", s.stories[k].appear, d.stories[k].appear);
        c.expect(field + ".detail", s.stories[k].detail, d.stories[k].detail);
    }
}

// No lock on either side passes. A lock on one side only gives a single entry and returns, so the
// three comparisons at the end run only when both exist.
void checkLock(Checker& c, const ScriptContent& s, const ScriptDesign& d) {
    if (!d.lock) {
        if (s.lock) c.problem("lock", "must be null: this conversation never waits");
        return;
    }
    if (!s.lock) {
        c.problem("lock", "missing: expected " + std::to_string(d.lock->lockQ) + "/" +
                              std::to_string(d.lock->unlockName) + "/" + std::to_string(d.lock->unlockQ));
        return;
    }
    c.expect("lock.lockQ", s.lock->lockQ, d.lock->lockQ);
    c.expect("lock.unlockName", s.lock->unlockName, d.lock->unlockName);
    c.expect("lock.unlockQ", s.lock->unlockQ, d.lock->unlockQ);
}

// Accepts ASCII digits only, so full-width digits fail, and so does an empty text.
bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// "NN<unit>": one to three digits and the unit.
bool isNumberWithUnit(std::string_view value, std::string_view unit) {
    // The size test rejects a bare unit and keeps the subtraction after it from wrapping round.
    // "22歳" is five bytes with a unit of three, which leaves "22"; "1600cm" leaves four digits and
    // fails the limit below.
    if (value.size() <= unit.size() || value.substr(value.size() - unit.size()) != unit) return false;
    const std::string_view number = value.substr(0, value.size() - unit.size());
    return number.size() <= 3 && isDigits(number);
}

bool isFullName(std::string_view name) {
    const size_t space = name.find(' ');
    // A space at the start or the end leaves one of the two names empty. The next line rejects a
    // second space, wherever it stands.
    if (space == std::string_view::npos || space == 0 || space + 1 == name.size()) return false;
    if (name.find(' ', space + 1) != std::string_view::npos) return false;
    // U+3000 is the full-width space, a different character from ' ', so the two searches above do
    // not see it.
    for (std::string_view bad : {"\t", "\n", "\r", "\u3000"})
        if (name.find(bad) != std::string_view::npos) return false;
    return true;
}

// An empty text counts as one line, and a final line break adds one: "a\n" gives 2.
int countLines(std::string_view text) {
    int lines = 1;
    for (char ch : text)
        if (ch == '\n') ++lines;
    return lines;
}

// A line with nothing but blanks, or nothing at all, between or after the others.
bool hasEmptyLine(std::string_view text) {
    size_t start = 0;
    // The <= lets the loop look at the empty piece after a final line break: for "a\n" start
    // reaches 2, the size, and the text is reported as having an empty line.
    while (start <= text.size()) {
        // find gives npos on the last line, and min turns that into the end of the text.
        const size_t end = std::min(text.find('\n', start), text.size());
        // A wholly empty text answers false, because text() reports it already as empty.
        if (text.substr(start, end - start).find_first_not_of(' ') == std::string_view::npos) return !text.empty();
        start = end + 1;
    }
    return false;
}

int countMarks(std::string_view text) {
    int count = 0;
    for (size_t pos = text.find(kNameMark); pos != std::string_view::npos; pos = text.find(kNameMark, pos + 1)) ++count;
    return count;
}

// An empty age or height gets only the entry from text(), as the check of its form is skipped. The
// blood type has no call to text(), so an empty one is reported by the comparison with the four
// allowed values.
void checkProfile(Checker& c, const ProfileContent& p, const std::string& field) {
    c.text(field + ".age", p.age);
    if (!p.age.empty() && !isNumberWithUnit(p.age, "歳")) c.problem(field + ".age", "must be a number and 歳, as 22歳");
    c.text(field + ".height", p.height);
    if (!p.height.empty() && !isNumberWithUnit(p.height, "cm"))
        c.problem(field + ".height", "must be a number and cm, as 160cm");
    c.text(field + ".occupation", p.occupation);
    if (p.bloodType != "A" && p.bloodType != "B" && p.bloodType != "O" && p.bloodType != "AB")
        c.problem(field + ".bloodType", "must be A, B, O or AB");
    c.text(field + ".starSign", p.starSign);
    c.text(field + ".description", p.description);
    const int lines = countLines(p.description);
    if (lines > kMaxDescriptionLines) c.problem(field + ".description", std::to_string(lines) + " lines, at most 4");
    if (hasEmptyLine(p.description)) c.problem(field + ".description", "has an empty line");
}

// The card draws occupation and star sign on one line each in its right column.
void checkCardColumn(Checker& c, std::string_view list, int index, const ProfileContent& p, const std::string& field) {
    // One partner of list M has more room than the rest; partner 5 of list F keeps the ordinary 11
    // letters.
    const int occupationRoom =
        list == "M" && index == kSmallOccupationPartner ? kSmallOccupationLetters : kCardColumnLetters;
    const int occupation = static_cast<int>(eng::utf8::length(p.occupation));
    if (occupation > occupationRoom)
        c.problem(field + ".occupation", std::to_string(occupation) + " letters, at most " +
                                             std::to_string(occupationRoom) + " fit the profile card");
    // The star sign has no exception. Its message spells out the 11, so it must change together
    // with kCardColumnLetters.
    const int starSign = static_cast<int>(eng::utf8::length(p.starSign));
    if (starSign > kCardColumnLetters)
        c.problem(field + ".starSign", std::to_string(starSign) + " letters, at most 11 fit the profile card");
}

// ch.index picks from a ten-entry array with no range check here. validateCharacters has made sure
// that it equals its loop counter before calling, and another caller must do the same.
void checkEpilogue(Checker& c, std::string_view list, const CharacterContent& ch, const std::string& field) {
    const int* pages = list == "M" ? kEpiloguePagesM : kEpiloguePagesF;
    const std::vector<NamePage>& names = list == "M" ? kNamePagesM : kNamePagesF;
    c.expect(field + ".epilogue (pages)", static_cast<int>(ch.epilogue.size()), pages[ch.index]);
    for (size_t p = 0; p < ch.epilogue.size(); ++p) {
        const std::string page = field + "." + at("epilogue", p);
        // The true lets "{name}" through; another placeholder is still reported. How often the
        // name appears is checked separately below.
        c.text(page, ch.epilogue[p], true);
        int expected = 0;
        // For partner 4 of list F, page 1 finds {4, 1, 2} and expects 2, while pages 0, 2 and 3
        // find no entry and expect 0.
        for (const NamePage& n : names)
            if (n.partner == ch.index && n.page == static_cast<int>(p)) expected = n.times;
        const int found = countMarks(ch.epilogue[p]);
        if (found != expected)
            c.problem(page, "has {name} " + std::to_string(found) + " times, expected " + std::to_string(expected));
    }
}

}  // namespace

void validateScript(const ContentLibrary& library, const ScriptContent& script, std::string_view list, int index,
                    std::vector<ContentProblem>& problems) {
    // Named after the list and index asked for, not the script's own fields, so a script that
    // carries the wrong ones is still reported under the right file.
    Checker c(scriptFile(library, list, index), problems);
    const ScriptDesign* design = findDesign(list, index);
    // Without a design there is nothing to compare with, and the calls below dereference the
    // pointer.
    if (!design) {
        c.problem("", "no such conversation");
        return;
    }
    if (script.list != list) c.problem("list", "must be \"" + std::string(list) + "\"");
    c.expect("index", script.index, index);
    checkQuestions(c, script, *design);
    checkMails(c, library, list, script, *design);
    checkStories(c, script, *design);
    checkLock(c, script, *design);
}

void validateCharacters(const ContentLibrary& library, std::string_view list, std::vector<ContentProblem>& problems) {
    Checker c(charactersFile(library, list), problems);
    for (int i = 0; i < ContentLibrary::kPartners; ++i) {
        const CharacterContent& ch = library.character(list, i);
        if (ch.index != i) continue;  // not in the file; the loader has said so
        const std::string field = at("characters", static_cast<size_t>(i));
        c.text(field + ".fullName", ch.fullName);
        if (!ch.fullName.empty() && !isFullName(ch.fullName))
            c.problem(field + ".fullName", "must be a family name and a given name with one space between");
        // Looks at earlier partners only, so two equal names give one entry, at the later partner.
        for (int j = 0; j < i; ++j)
            if (!ch.fullName.empty() && library.character(list, j).fullName == ch.fullName)
                c.problem(field + ".fullName", "is also the name of partner " + std::to_string(j));
        c.text(field + ".shortName", ch.shortName);
        checkProfile(c, ch.profile, field + ".profile");
        checkCardColumn(c, list, i, ch.profile, field + ".profile");
        checkEpilogue(c, list, ch, field);
    }
}

std::vector<ContentProblem> validateContent(const ContentLibrary& library) {
    std::vector<ContentProblem> problems;
    for (std::string_view list : {"M", "F"}) {
        validateCharacters(library, list, problems);
        for (int i = 0; i < ContentLibrary::kPartners; ++i) {
            const ScriptContent& s = library.script(list, i);
            // Both conditions must hold to skip. A script with just one of them goes on, and its
            // wrong list or index is reported like other mismatches.
            if (s.list.empty() && s.index < 0) continue;  // unreadable; the loader has said so
            validateScript(library, s, list, i, problems);
        }
    }
    return problems;
}

std::vector<ContentProblem> validateLocalizedFiles(const std::string& root) {
    std::vector<ContentProblem> problems;
    for (const char* file : kLocalizedFiles) {
        // For the report only: an empty root shows as "content/", while the read below then uses
        // the bare file name.
        const std::string shown = root.empty()         ? "content/" + std::string(file)
                                  : root.back() == '/' ? root + file
                                                       : root + "/" + file;
        auto text = eng::FileUtils::instance().readText(root.empty() ? file : root + "/" + file);
        if (!text) {
            problems.push_back({shown, "", "missing"});
            continue;
        }
        // The messages concern the file as a whole, so the field stays empty.
        for (std::string& problem : checkLocalizedFile(*text)) problems.push_back({shown, "", std::move(problem)});
    }
    return problems;
}
