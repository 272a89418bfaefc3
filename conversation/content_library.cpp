// Loading of the content files into the process-wide library, and the start-up
// check that the app runs before anything reads them.
#include "conversation/content_library.h"

#include "conversation/content_parser.h"
#include "conversation/content_validator.h"

#include <filesystem>
#include "engine/base/log.h"
#include "engine/services/file_utils.h"

// Holds the scripts and characters of both lists in fixed slots and fills them from the JSON
// files. loadGameContent drives the start: it has the library load the files through the parser,
// runs the validator over the result, then logs the problems of both and returns them as texts.
// Nothing stops at the first problem, so one start reports what is wrong in all the files. Lookups
// return references into the slots, which a later load, set or clear overwrites.
std::string ContentProblem::text() const {
    std::string out = file;
    if (!field.empty()) out += ": " + field;
    return out + ": " + message;
}

namespace {

// Lookups outside the content return references to these, so they must live as long as the
// program. Their index is -1 and their texts are empty.
const ScriptContent kNoScript;
const CharacterContent kNoCharacter;
const char* const kLists[2] = {"M", "F"};

std::optional<std::string> readContentFile(const std::string& root, const std::string& relative) {
    const std::string name = root.empty() ? relative : root + "/" + relative;
    return eng::FileUtils::instance().readText(name);
}

}  // namespace

ContentLibrary& ContentLibrary::instance() {
    static ContentLibrary library;
    return library;
}

const ContentLibrary::List* ContentLibrary::find(std::string_view list) const {
    if (list == "M") return &lists_[0];
    if (list == "F") return &lists_[1];
    return nullptr;
}

// The const overload holds the one mapping from list name to slot. Casting its result back is
// allowed because this overload runs on a library that is not const.
ContentLibrary::List* ContentLibrary::find(std::string_view list) {
    return const_cast<List*>(static_cast<const ContentLibrary*>(this)->find(list));
}

const ScriptContent& ContentLibrary::script(std::string_view list, int index) const {
    const List* l = find(list);
    if (!l || index < 0 || index >= kPartners) return kNoScript;
    return l->scripts[index];
}

const CharacterContent& ContentLibrary::character(std::string_view list, int index) const {
    const List* l = find(list);
    if (!l || index < 0 || index >= kPartners) return kNoCharacter;
    return l->characters[index];
}

std::string ContentLibrary::mailSenderName(std::string_view list, const MailContent& mail) const {
    if (mail.senderPartner >= 0) return character(list, mail.senderPartner).fullName;
    return mail.senderName;
}

// The slot is chosen by the list and index inside the script itself. A script naming no valid slot
// is dropped without a report.
void ContentLibrary::setScript(const ScriptContent& script) {
    List* l = find(script.list);
    if (l && script.index >= 0 && script.index < kPartners) l->scripts[script.index] = script;
}

void ContentLibrary::setCharacter(std::string_view list, const CharacterContent& character) {
    List* l = find(list);
    if (l && character.index >= 0 && character.index < kPartners) l->characters[character.index] = character;
}

std::string ContentLibrary::displayedFile(const std::string& relative) const {
    if (root_.empty()) return "content/" + relative;
    return root_.back() == '/' ? root_ + relative : root_ + "/" + relative;
}

void ContentLibrary::clear() {
    for (List& l : lists_) l = List{};
}

std::vector<ContentProblem> ContentLibrary::load(const std::string& root) {
    clear();
    root_ = root;
    const auto displayName = [this](const std::string& relative) { return displayedFile(relative); };
    std::vector<ContentProblem> problems;
    for (int li = 0; li < 2; ++li) {
        const std::string list = kLists[li];
        const std::string charactersFile = list + "/characters.json";
        if (auto text = readContentFile(root, charactersFile)) {
            CharacterList parsed = parseCharacters(*text, displayName(charactersFile), problems);
            if (parsed.characters.size() != kPartners)
                problems.push_back({displayName(charactersFile), "characters",
                                    std::to_string(parsed.characters.size()) + " entries, expected 10"});
            for (size_t i = 0; i < parsed.characters.size() && i < kPartners; ++i) {
                if (parsed.characters[i].index != static_cast<int>(i))
                    problems.push_back({displayName(charactersFile), "characters[" + std::to_string(i) + "].index",
                                        "must be " + std::to_string(i) + " (entries in index order)"});
                lists_[li].characters[i] = std::move(parsed.characters[i]);
                lists_[li].characters[i].index = static_cast<int>(i);
            }
        } else {
            problems.push_back({displayName(charactersFile), "", "missing"});
        }
        for (int i = 0; i < kPartners; ++i) {
            const std::string file = list + "/script_" + std::to_string(i) + ".json";
            if (auto text = readContentFile(root, file))
                lists_[li].scripts[i] = parseScript(*text, displayName(file), problems);
            else
                problems.push_back({displayName(file), "", "missing"});
        }
    }
    return problems;
}

std::vector<std::string> loadGameContent(const std::string& root) {
    ContentLibrary& library = ContentLibrary::instance();
    // Which folder the content came from: with several search paths, the one that answered.
    const std::string names = eng::FileUtils::instance().fullPathForFilename(
        root.empty() ? "M/characters.json" : root + "/M/characters.json");
    if (!names.empty())
        eng::log::info("Content: loading from %s", std::filesystem::path(names).parent_path().parent_path().c_str());
    std::vector<ContentProblem> problems = library.load(root);
    for (ContentProblem& p : validateContent(library)) problems.push_back(std::move(p));
    std::vector<std::string> errors;
    for (const ContentProblem& p : problems) {
        if (p.warning) continue;
        errors.push_back(p.text());
        eng::log::error("Content: %s", errors.back().c_str());
    }
    return errors;
}
