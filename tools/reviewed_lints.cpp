// Reviewed warnings: see reviewed_lints.h.
#include "tools/reviewed_lints.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "engine/services/file_utils.h"
#include "engine/services/json.h"

namespace {

// Takes reviewed warnings out of a content check. applyReviewedLints reads the lists of the root
// folder and its M and F subfolders, drops the warnings that an entry matches by code, field and
// file, and corrects the warning count. Entries that matched nothing become warnings, which go
// with the lists' own problems through placeProblems and are appended last. Because that happens
// after the matching, no entry can hide a problem of the lists themselves.
constexpr const char* kFileName = "reviewed_lints.json";
constexpr const char* kStaleCode = "stale-review";

struct Review {
    std::string file;  // as a problem names it: the review file's folder joined with the entry's file
    std::string field;
    std::string code;
    std::string reviewFile;
    std::string where;  // the entry's place in its review file, for its own problems
    // Set when the entry hides a warning. A used entry still matches, so one entry can hide
    // several warnings; of two equal entries only the first is used and the second is reported as
    // stale.
    bool used = false;
};

ContentProblem problemIn(const std::string& reviewFile, const std::string& field, const std::string& message) {
    return ContentProblem(reviewFile, field, message);
}

// Reads one review file, if there is one; its own damage goes to problems.
void readReviews(const std::string& folder, std::vector<Review>& reviews, std::vector<ContentProblem>& problems) {
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    std::error_code ec;
    // A folder without a list is normal and reports nothing; a failed lookup counts as absent too
    // instead of throwing.
    if (!std::filesystem::exists(path, ec)) return;
    std::string error;
    const std::optional<std::string> text = eng::readWholeFile(path, &error);
    if (!text) {
        problems.push_back(problemIn(path, "", "cannot be read: " + error));
        return;
    }
    std::optional<eng::json::Document> doc = eng::json::parse(*text, &error);
    if (!doc || !doc->IsObject() || !doc->HasMember("reviewed") || !(*doc)["reviewed"].IsArray()) {
        problems.push_back(problemIn(path, "", doc ? "needs an array \"reviewed\"" : "not valid JSON: " + error));
        return;
    }
    const auto& entries = (*doc)["reviewed"];
    for (rapidjson::SizeType i = 0; i < entries.Size(); ++i) {
        const std::string where = "reviewed[" + std::to_string(i) + "]";
        const auto& e = entries[i];
        // Gives an empty text for an entry that is no object and for a missing or non-string
        // member, so the one emptiness test below covers these cases.
        auto member = [&e](const char* key) {
            return e.IsObject() && e.HasMember(key) && e[key].IsString() ? std::string(e[key].GetString()) : "";
        };
        Review review{(std::filesystem::path(folder) / member("file")).string(), member("field"), member("code"), path,
                      where};
        // The file is tested through member, since review.file already holds the folder in front
        // of the name.
        if (member("file").empty() || review.field.empty() || review.code.empty() || member("why").empty()) {
            problems.push_back(problemIn(path, where, "needs a file, a field, a code and the reason why (why)"));
            continue;
        }
        reviews.push_back(std::move(review));
    }
}

// The same file, however the two paths spell the folder ("content/M" and "./content/M").
bool sameFile(const std::string& a, const std::string& b) {
    // Compares the spelling only, without touching the disk, so links are not resolved.
    return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

}  // namespace

int applyReviewedLints(const std::string& root, ContentCheck& check) {
    std::vector<Review> reviews;
    std::vector<ContentProblem> own;
    const std::string folder = root.empty() ? shippedContentRoot() : root;
    for (const char* list : {"", "M", "F"}) readReviews((std::filesystem::path(folder) / list).string(), reviews, own);

    int hidden = 0;
    std::vector<PlacedProblem> kept;
    for (PlacedProblem& p : check.problems) {
        // Errors are never hidden: an entry applies only to a problem marked as a warning.
        auto match = std::find_if(reviews.begin(), reviews.end(), [&p](const Review& r) {
            return p.problem.warning && r.code == p.problem.code && r.field == p.problem.field &&
                   sameFile(r.file, p.problem.file);
        });
        if (match == reviews.end()) {
            kept.push_back(std::move(p));
            continue;
        }
        match->used = true;
        ++hidden;
    }
    check.problems = std::move(kept);
    check.warnings -= hidden;
    for (const Review& r : reviews) {
        if (r.used) continue;
        ContentProblem stale(r.reviewFile, r.where,
                             "no " + r.code + " warning at " + r.file + " " + r.field +
                                 " any more: read the line again and drop the entry");
        stale.warning = true;
        stale.code = kStaleCode;
        own.push_back(std::move(stale));
    }
    ContentCheck placed = placeProblems(std::move(own));
    check.errors += placed.errors;
    check.warnings += placed.warnings;
    for (PlacedProblem& p : placed.problems) check.problems.push_back(std::move(p));
    return hidden;
}
