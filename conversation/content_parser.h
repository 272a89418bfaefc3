// Turns the JSON text of one content file into content structures, reporting
// every missing field or value of the wrong type with its file and field. The
// values themselves are checked against the game's design by the validator.
//
//   std::vector<ContentProblem> problems;
//   ScriptContent s = parseScript(text, "content/M/script_0.json", problems);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversation/content_types.h"

ScriptContent parseScript(std::string_view json, const std::string& file, std::vector<ContentProblem>& problems);

struct CharacterList {
    std::string list;
    std::vector<CharacterContent> characters;  // in file order
};

CharacterList parseCharacters(std::string_view json, const std::string& file, std::vector<ContentProblem>& problems);
