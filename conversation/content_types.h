// The conversation content as the game reads it: one script per partner
// (messages, reply choices, mails, story logs, lock) and one character entry
// per partner (names, profile texts, epilogue pages). Plain read-only data,
// filled once at start by ContentLibrary from content/M|F/*.json.
//
//   const ScriptContent& s = ContentLibrary::instance().script("M", 3);
//   s.questions[0].answers[0];  // the favourable reply to the first message
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct QuestionContent {
    std::string text;
    std::vector<std::string> answers;  // by answer slot: 0 favourable, 1 unfavourable, 2 neutral
};

struct MailExchange {
    std::string line;   // the sender's line
    std::string reply;  // the player's fixed reply; empty after the last line of a mail without one
};

struct MailContent {
    int question = 0;        // question index at which the mail arrives
    int senderPartner = -1;  // character index of a sender from the same list, or -1
    std::string senderName;  // the sender's name when the sender is outside the list
    int endsWithReply = 0;   // 1 when the last exchange has the player's reply
    std::vector<MailExchange> exchanges;
};

struct StoryContent {
    int appear = 0;  // question index before which the log is shown
    int detail = 0;  // layout class 0-3
    std::string text;
};

struct LockContent {
    int lockQ = -1;      // question at which the conversation waits
    int unlockName = 0;  // character index of the partner whose progress releases it
    int unlockQ = 0;     // question number that partner must reach; -1: the end of its script
};

struct ScriptContent {
    std::string list;  // "M" or "F"
    int index = -1;
    int noAnswerQuestion = -1;
    std::vector<QuestionContent> questions;
    std::vector<MailContent> mails;
    std::vector<StoryContent> stories;
    std::optional<LockContent> lock;
};

struct ProfileContent {
    std::string age;     // "22歳"
    std::string height;  // "160cm"
    std::string occupation;
    std::string bloodType;  // A, B, O or AB
    std::string starSign;
    std::string description;  // one to four lines
};

struct CharacterContent {
    int index = -1;
    std::string fullName;   // "family given": the display name (profile card, mail sender)
    std::string shortName;  // what a chat partner is called by
    ProfileContent profile;
    std::vector<std::string> epilogue;  // good-ending story pages; "{name}" stands for the player's name
};

// One problem found in a content file, named by file and field. An error
// stops the game; a warning (a lint: what an editor would question) is for
// the writers' tools and never stops anything.
struct ContentProblem {
    std::string file;   // e.g. "content/M/script_3.json", under the folder the content was loaded from
    std::string field;  // e.g. "questions[4].answers"; empty for the whole file
    std::string message;
    bool warning = false;
    std::string code;              // a warning's kind, e.g. "duplicate-reply"
    std::optional<size_t> offset;  // the byte in the file, where the parser knows it (a JSON syntax error)

    ContentProblem() = default;
    ContentProblem(std::string inFile, std::string inField, std::string inMessage)
        : file(std::move(inFile)), field(std::move(inField)), message(std::move(inMessage)) {}

    std::string text() const;
};
