/*
 * Checks how file names are resolved against the resource root and its search paths, how contents
 * are read, and how the writable folder is chosen and written to. Each case starts from a fresh
 * tree in which the same picture name exists under two folders with different text, so the text
 * read back tells which folder won. The service is shared, so the fixture saves its root and
 * search paths and puts them back, while cases that set a writable path clear it themselves.
 */
#include "engine/services/file_utils.h"

#include "engine/base/log.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using eng::FileUtils;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = freshTestFolder("heartline_files");
        // The folders come first because put() opens its file directly and does not create missing
        // parents.
        for (const char* d : {"artworks/TL", "override/TL", "other"}) fs::create_directories(root / d);
        put("artworks/TL/tl_bg.png", "base");
        put("override/TL/tl_bg.png", "override");
        // The explicit length keeps the zero byte and what follows it: 5 letters, a NUL and 0xFF
        // make 7. Built from the literal alone, the string would stop at 5.
        put("artworks/only_here.txt", std::string("bytes\0\xFF", 7));
        put("other/abs.txt", "absolute");
        // Taken before the two setters below, or TearDown would restore the test's own paths.
        saved = {files.resourceRoot(), files.searchPaths()};
        files.setResourceRoot(root.string());
        files.setSearchPaths({"artworks"});
    }
    void TearDown() override {
        files.setResourceRoot(saved.first);
        files.setSearchPaths(saved.second);
        fs::remove_all(root);
    }
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }

    fs::path root;
    FileUtils& files = FileUtils::instance();
    std::pair<std::string, std::vector<std::string>> saved;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    EXPECT_EQ(files.fullPathForFilename("TL/tl_bg.png"), (root / "artworks/TL/tl_bg.png").string());
    // The second argument puts the new path in front, so "override" is now tried before
    // "artworks".
    files.addSearchPath("override", true);
    EXPECT_EQ(files.readText("TL/tl_bg.png"), "override");
    files.addSearchPath("override");  // already there: no duplicate
    EXPECT_EQ(files.searchPaths().size(), 2u);
    // An absolute search path is used as it is, not joined to the resource root.
    files.addSearchPath((root / "other").string());  // absolute search path
    EXPECT_EQ(files.readText("abs.txt"), "absolute");
}

// Not found is an empty path from the lookup and an empty optional from the readers, so a missing
// file stays distinct from an empty one.
TEST_F(FileUtilsTest, AbsoluteMissingAndFolderNames) {
    EXPECT_EQ(files.fullPathForFilename((root / "other/abs.txt").string()), (root / "other/abs.txt").string());
    EXPECT_EQ(files.fullPathForFilename((root / "other/none.txt").string()), "");
    EXPECT_EQ(files.fullPathForFilename("TL/none.png"), "");
    EXPECT_EQ(files.fullPathForFilename("TL"), "");  // a folder is not a file
    EXPECT_EQ(files.fullPathForFilename(""), "");
    EXPECT_FALSE(files.isFileExist("TL/none.png"));
    EXPECT_TRUE(files.isFileExist("only_here.txt"));
    EXPECT_FALSE(files.readText("TL/none.png").has_value());
    EXPECT_FALSE(files.readBytes("").has_value());
}

TEST_F(FileUtilsTest, ReadsBytesExactly) {
    auto bytes = files.readBytes("only_here.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<uint8_t>{'b', 'y', 't', 'e', 's', 0, 0xFF}));
    EXPECT_EQ(files.readText("only_here.txt")->size(), 7u);
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndWritesReplaceWholeFiles) {
    files.setWritablePath((root / "data/deeper").string());
    const std::string dir = files.writablePath();
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(fs::is_directory(dir));
    const std::string path = dir + "houseads.png";
    ASSERT_TRUE(files.writeFile(path, std::string(100000, 'a')));
    // The shorter second write shows replacement: writing over the old bytes in place would leave
    // 99995 letters behind the new text.
    ASSERT_TRUE(files.writeFile(path, "short"));
    EXPECT_EQ(files.readText(path), "short");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // The next write is meant to fail, because writeFile does not create the missing folder; the
    // echo is off to keep that expected message out of the test output.
    eng::log::setEchoToStderr(false);
    EXPECT_FALSE(files.writeFile(dir + "missing/x.png", "x"));
    eng::log::setEchoToStderr(true);
    files.setWritablePath("");
}

// A relative data folder (--data-dir data) is taken from the working
// directory once: what the game writes there and names by its full path (the
// house ad's picture) is found again, though the working directory is no
// search path.
TEST_F(FileUtilsTest, ARelativeWritablePathIsKeptAbsolute) {
    const fs::path before = fs::current_path();
    fs::create_directories(root / "cwd");
    fs::current_path(root / "cwd");
    files.setWritablePath("./data/../saves");
    // The working directory is changed back before the path is asked for, so the result proves it
    // was resolved when set. "./data/../saves" becomes "cwd/saves/" under the root, with the dots
    // folded away.
    fs::current_path(before);
    EXPECT_EQ(files.writablePath(), (root / "cwd/saves/").string());
    const std::string picture = files.writablePath() + "houseads.png";
    ASSERT_TRUE(files.writeFile(picture, "png"));
    EXPECT_TRUE(files.isFileExist(picture));
    EXPECT_EQ(files.fullPathForFilename(picture), picture);
    files.setWritablePath("");
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string previous = old ? old : "";
    ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    // An empty writable path selects the default, here XDG_DATA_HOME followed by the data folder
    // name.
    files.setWritablePath("");
    files.setDataFolderName("some_game");
    EXPECT_EQ(files.writablePath(), (root / "xdg/some_game/").string());
    files.setDataFolderName("app");
    if (old)
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// The working directory holds a file with the same relative name as a content file and one that
// exists nowhere else. A lookup that tried the bare relative name would return "stray" for the
// first and find the second.
TEST_F(FileUtilsTest, AFileInTheWorkingDirectoryNeverStandsInForContent) {
    const fs::path work = root / "work";
    fs::create_directories(work / "TL");
    std::ofstream(work / "TL" / "tl_bg.png") << "stray";
    std::ofstream(work / "stray_only.txt") << "stray";
    const fs::path before = fs::current_path();
    fs::current_path(work);
    EXPECT_EQ(files.readText("TL/tl_bg.png"), "base");
    EXPECT_FALSE(files.isFileExist("stray_only.txt"));
    EXPECT_EQ(files.readLocalFile("stray_only.txt"), "stray") << "what the user names is read where it is";
    fs::current_path(before);
}

}  // namespace
