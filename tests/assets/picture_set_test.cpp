// The generated picture set (build/artworks) against its manifest: every
// name the screens use and every picture literal of the game's code is a
// listed picture, every listed picture exists with its listed size, and the
// two font names open the simplified-Chinese Noto face.
#include "picture_names.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Compares three views of the picture set: the manifest, the files in the artworks folder, and the
// names written in the game's code. The manifest is the centre: screen names and code literals are
// looked up in it, its entries are opened on disk, and the files on disk are looked up in it in
// turn, so a gap on either side is found. The artworks must be built before these tests run. The
// last tests check the name helpers on short inputs, and the gender rule on the real manifest.
const fs::path kArtworks = fs::path(HEARTLINE_BINARY_DIR) / "artworks";

// Loaded on first use and shared by the tests in the process. If loading throws, the static stays
// uninitialised and the next call tries again.
const PictureManifest& manifest() {
    static const PictureManifest m = PictureManifest::load(HEARTLINE_SOURCE_DIR "/assets/manifest.jsonc");
    return m;
}

// An unreadable file gives an empty string, not an exception.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> manifestMatches(const std::regex& pattern) {
    std::vector<std::string> out;
    for (const auto& [path, size] : manifest().pictures) {
        // regex_match needs the whole path to fit, so "a.png" does not match "TL/a.png".
        if (std::regex_match(path, pattern)) out.push_back(path);
    }
    return out;
}

// What a literal of the game's code stands for: a "%s" that takes a gender
// letter must exist for both letters; other formats must match at least one
// picture. Returns the problems found, empty when the literal is covered.
std::vector<std::string> problemsOfLiteral(const std::string& literal) {
    std::vector<std::string> variants{literal};
    const size_t at = literal.find("%s");
    if (at != std::string::npos) {
        // Works on a copy of the literal, so the position found above is still right for the
        // second letter.
        const auto withLetter = [&](const char* g) { return std::string(literal).replace(at, 2, g); };
        // One matching letter is enough to treat "%s" as a gender, and then both are demanded: if
        // only the F picture is listed, the M variant is reported. If the manifest lists just
        // "x_on.png", "x_%s.png" matches neither letter, stays as it is, and is covered by "on".
        if (!manifestMatches(formatPattern(withLetter("M"))).empty() ||
            !manifestMatches(formatPattern(withLetter("F"))).empty()) {
            variants = {withLetter("M"), withLetter("F")};
        }
    }
    std::vector<std::string> problems;
    for (const auto& v : variants) {
        const auto matches = manifestMatches(formatPattern(v));
        if (matches.empty()) problems.push_back(v + " is not in the manifest");
        for (const auto& m : matches) {
            if (!fs::exists(kArtworks / m)) problems.push_back(m + " was not generated");
        }
    }
    return problems;
}

bool isNotPicture(const std::string& literal) {
    const auto& skip = manifest().notPictures;
    const std::string base = fs::path(literal).filename().string();
    // A base name starting with a dot is only an ending, with no picture name before it. The
    // manifest's exceptions are compared with the whole literal, folder included.
    return base.front() == '.' || std::find(skip.begin(), skip.end(), literal) != skip.end();
}

}  // namespace

TEST(PictureSet, CoversEveryNameTheScreensUse) {
    for (const auto& name : manifest().screenNames) {
        EXPECT_TRUE(manifest().pictures.count(name)) << name;
    }
}

TEST(PictureSet, EveryPictureIsGeneratedWithItsSize) {
    // Stops here with one clear message instead of a failure for each picture.
    ASSERT_TRUE(fs::is_directory(kArtworks)) << "build the artworks target first";
    for (const auto& [path, size] : manifest().pictures) {
        SDL_Surface* image = IMG_Load((kArtworks / path).string().c_str());
        if (image == nullptr) {
            // Records the failure and goes on to the next picture; the lines below need a loaded
            // image.
            ADD_FAILURE() << path << ": " << IMG_GetError();
            continue;
        }
        EXPECT_EQ(image->w, size.width) << path;
        EXPECT_EQ(image->h, size.height) << path;
        SDL_FreeSurface(image);
        // The extension is what the screens ask for, so the content must match it.
        const std::string head = readFile(kArtworks / path).substr(0, 4);
        const bool jpeg = path.ends_with(".jpg");
        // JPEG data starts with FF D8 and PNG data with 89 and the letters PNG. Loading alone does
        // not prove the type, because SDL_image recognises these formats by content and would open
        // a JPEG named .png.
        EXPECT_EQ(head.substr(0, jpeg ? 2 : 4), jpeg ? std::string("\xFF\xD8") : std::string("\x89PNG")) << path;
    }
}

TEST(PictureSet, HoldsNoPictureTheManifestDoesNotList) {
    for (const auto& entry : fs::recursive_directory_iterator(kArtworks)) {
        // generic_string writes forward slashes, the form of the manifest's keys.
        const std::string rel = entry.path().lexically_relative(kArtworks).generic_string();
        // Beside the pictures: the fonts, the contact sheet and the route maps the tools draw.
        if (!entry.is_regular_file() || rel.starts_with("fonts/") || rel.starts_with("routes/") ||
            rel == "contact_sheet.png")
            continue;
        EXPECT_TRUE(manifest().pictures.count(rel)) << "stray picture " << rel;
    }
    // The loop above lets the contact sheet pass without requiring it, so its presence is checked
    // here.
    EXPECT_TRUE(fs::exists(kArtworks / "contact_sheet.png"));
}

TEST(PictureSet, EveryPictureTheGameCodeNamesExists) {
    const fs::path root(HEARTLINE_SOURCE_DIR);
    int literals = 0;
    for (const char* folder : {"app", "storage", "conversation", "screens", "ui", "platform", "ads"}) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h" && ext != ".hpp") continue;
            for (const auto& literal : pictureLiterals(readFile(entry.path()))) {
                if (isNotPicture(literal)) continue;
                // Counted after the exceptions are skipped; the total is only recorded in the test
                // report, not checked.
                ++literals;
                EXPECT_THAT(problemsOfLiteral(literal), testing::IsEmpty())
                    << literal << " in " << fs::relative(entry.path(), root).string();
            }
        }
    }
    RecordProperty("pictureLiterals", literals);
}

TEST(PictureSet, FontNamesOpenTheSimplifiedChineseNotoFace) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const auto& [name, target] : manifest().fontLinks) {
        const fs::path link = kArtworks / name;
        ASSERT_TRUE(fs::exists(link)) << name;
        // canonical follows symbolic links on both sides, so the two paths are equal only when
        // they end at the same file.
        EXPECT_EQ(fs::canonical(link), fs::canonical(target)) << name;
        // The target is a collection holding several faces; index 2 must be the simplified-Chinese
        // one, which the family name confirms.
        TTF_Font* font = TTF_OpenFontIndex(link.string().c_str(), 27, 2);
        ASSERT_NE(font, nullptr) << name << ": " << TTF_GetError();
        EXPECT_STREQ(TTF_FontFaceFamilyName(font), "Noto Sans CJK SC") << name;
        // Fonts have to be closed before TTF_Quit shuts the library down.
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

// The helpers the checks above stand on, on small fixtures.
TEST(PictureNames, LiteralsComeFromCodeNotComments) {
    // The '"' stands directly before a real string on purpose: if it opened a literal, the quotes
    // after it would pair up wrongly and "TL/x.jpg" would be lost.
    const std::string source = R"src(
    // "old/commented.png"
    /* "block/commented.png" */
    auto a = "talk/talk_icon/talk_icon_%s_%02d.png";
    char q = '"'; auto b = "TL/x.jpg"; auto c = "not a picture"; auto d = "esc\"aped.png";
  )src";
    EXPECT_THAT(pictureLiterals(source),
                testing::ElementsAre("talk/talk_icon/talk_icon_%s_%02d.png", "TL/x.jpg", "esc\"aped.png"));
}

TEST(PictureNames, FormatsExpandAndMatchTheirNames) {
    // The zero is fixed text here, not padding: 1 gives 01, and 10 would give 010. With "%02d"
    // below, 9 gives 09 and 10 stays 10.
    EXPECT_THAT(expandFormat("TL/tl_hart_ED_0%d.png", 1, 3),
                testing::ElementsAre("TL/tl_hart_ED_01.png", "TL/tl_hart_ED_02.png", "TL/tl_hart_ED_03.png"));
    EXPECT_THAT(expandFormat("a_%02d.png", 9, 10), testing::ElementsAre("a_09.png", "a_10.png"));
    const std::regex p = formatPattern("mail/mail_icon_%s_%02d.png");
    EXPECT_TRUE(std::regex_match("mail/mail_icon_F_11.png", p));
    // "%02d" stands for exactly two digits, so a single 1 does not fit.
    EXPECT_FALSE(std::regex_match("mail/mail_icon_F_1.png", p));
    // The dot of a format is escaped and matches only a dot, not the X.
    EXPECT_FALSE(std::regex_match("mailXmail_icon_F_11.png", formatPattern("mail.mail_icon_%s_%02d.png")));
}

TEST(PictureNames, GenderFormatNeedsBothLetters) {
    EXPECT_THAT(problemsOfLiteral("talk/talk_icon/talk_icon_%s_%02d.png"), testing::IsEmpty());
    EXPECT_THAT(problemsOfLiteral("mail/mail_header_F_%s.png"), testing::IsEmpty());
    EXPECT_THAT(problemsOfLiteral("profile/prpfile_icon_%s_player.png"), testing::IsEmpty());
    // No listed picture fits this name with M, F or any other word, so the literal is kept as one
    // variant and reported as not in the manifest.
    EXPECT_THAT(problemsOfLiteral("talk/talk_icon/talk_icon_%s_%02d_big.png"), testing::Not(testing::IsEmpty()));
    EXPECT_THAT(problemsOfLiteral("TL/missing.png"), testing::Not(testing::IsEmpty()));
}
