// Checks the loaded content against the game's design: the structure of each
// of the twenty scripts (message counts, reply choices, mails, story logs,
// locks), the names and profile forms, and the epilogue pages. Each mismatch
// is reported with its file and field.
//
//   for (const ContentProblem& p : validateContent(ContentLibrary::instance()))
//       puts(p.text().c_str());
#pragma once

#include <vector>

#include "conversation/content_library.h"

std::vector<ContentProblem> validateContent(const ContentLibrary& library);

// The checks of one script or one character list alone (tests use them on
// fixtures; validateContent runs them for every file).
void validateScript(const ContentLibrary& library, const ScriptContent& script, std::string_view list, int index,
                    std::vector<ContentProblem>& problems);
void validateCharacters(const ContentLibrary& library, std::string_view list, std::vector<ContentProblem>& problems);

// The two localisation files in the content folder root: valid JSON within
// their limits, an object of texts, every key the game looks up present.
std::vector<ContentProblem> validateLocalizedFiles(const std::string& root);
