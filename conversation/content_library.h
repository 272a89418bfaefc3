// The twenty conversation scripts and the two character lists, loaded once at
// start and read-only afterwards. Every screen reads names, profiles, scripts
// and epilogue pages from here.
//
//   // at start (the app stops with these messages when the list is not empty):
//   std::vector<std::string> errors = loadGameContent();
//   // anywhere later:
//   const auto& lib = ContentLibrary::instance();
//   lib.script("M", 3).questions.size();
//   lib.character("F", 2).shortName;
//
// Lookups are safe for any list and index: outside the content they give an
// empty script or character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversation/content_types.h"

class ContentLibrary {
public:
    static constexpr int kPartners = 10;

    static ContentLibrary& instance();

    // Reads both lists. With an empty root the files are found through the
    // engine's search paths ("M/script_0.json" under the path "content");
    // otherwise they are read from root/M/script_0.json and so on. Replaces
    // what was loaded before. Returns what could not be read or had the wrong
    // form; whatever could be read is kept.
    std::vector<ContentProblem> load(const std::string& root = "");

    // A content file's name as problems show it: under the root as the caller
    // gave it, or under "content/" for the search paths.
    std::string displayedFile(const std::string& relative) const;

    const ScriptContent& script(std::string_view list, int index) const;
    const CharacterContent& character(std::string_view list, int index) const;

    // The name shown as a mail's sender: the partner's full name for a sender
    // from the list, else the mail's own sender name.
    std::string mailSenderName(std::string_view list, const MailContent& mail) const;

    // Replaces one entry (tests build small libraries this way).
    void setScript(const ScriptContent& script);
    void setCharacter(std::string_view list, const CharacterContent& character);
    void clear();

private:
    struct List {
        ScriptContent scripts[kPartners];
        CharacterContent characters[kPartners];
    };
    ContentLibrary() = default;
    const List* find(std::string_view list) const;
    List* find(std::string_view list);

    List lists_[2];  // M, F
    std::string root_;
};

// Loads the content and checks it against the game's design. Called once by
// the app at start; a non-empty result names every broken file and field and
// the game must not start. Warnings are left to the writers' tools.
std::vector<std::string> loadGameContent(const std::string& root = "");
