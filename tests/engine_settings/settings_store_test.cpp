/*
 * Runs the settings store against real files in a fresh folder: values are set, flushed and read
 * back after a reopen, or a file is planted first and the test checks what opening makes of it.
 * The store is one instance for the whole process, so a store test first opens its own path, which
 * replaces the entries held from before. Flush and syncToDisk report whether the save succeeded,
 * and the tests of unwritable paths expect false from them while the values in memory stay
 * readable.
 */
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/services/folder_lock.h"
#include "engine/services/settings_store.h"
#include "engine/services/settings_xml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include "settings_files.h"

namespace {

namespace fs = std::filesystem;
using eng::SettingsStore;

// Stays on the real clock, unlike the recovery tests' fixture. A test that needs a fixed moment in
// a file name has to switch the clock and hand it back itself.
class SettingsStoreTest : public SettingsFileTest {
protected:
    SettingsStoreTest() : SettingsFileTest("heartline_settings") {}
    // Opening the same path again reads the file afresh, so after a flush the getters answer from
    // what reached the file, not from what the setters left in memory.
    SettingsStore& reopen() {
        store.open(file.string());
        return store;
    }
};

TEST_F(SettingsStoreTest, TypedValuesSurviveAFlushAndReopen) {
    reopen();
    store.setBool("on", true);
    store.setInt("count", -42);
    store.setFloat("volume", 0.1f);
    // The comparison after the reopen is exact: a third written with six digits would come back as
    // 0.333333 and fail.
    store.setDouble("ratio", 1.0 / 3.0);
    store.setString("name", "Hana");
    ASSERT_TRUE(store.flush());
    reopen();
    EXPECT_TRUE(store.getBool("on"));
    EXPECT_EQ(store.getInt("count"), -42);
    EXPECT_EQ(store.getFloat("volume"), 0.1f);
    EXPECT_EQ(store.getDouble("ratio"), 1.0 / 3.0);
    EXPECT_EQ(store.getString("name"), "Hana");
    // Five keys were set and five come back, so the save adds none of its own. "on" was set first,
    // so "count" in front means order by key, not by insertion.
    EXPECT_EQ(store.entries().size(), 5u);
    EXPECT_EQ(store.entries().front().key, "count");  // sorted
}

TEST_F(SettingsStoreTest, MissingKeyOrOtherTypeGivesTheDefault) {
    reopen();
    store.setInt("n", 3);
    store.setString("s", "7");
    EXPECT_EQ(store.getInt("absent", 9), 9);
    // A getter needs the type to match as well as the key. "n" holds the int 3, so reading it as a
    // string, bool or double gives the default, not "3", true or 3.0, and the string "7" is not
    // parsed into 7.
    EXPECT_EQ(store.getString("n", "dflt"), "dflt");
    EXPECT_EQ(store.getInt("s", -1), -1);
    EXPECT_FALSE(store.getBool("n", false));
    EXPECT_EQ(store.getDouble("n", 2.5), 2.5);
    store.remove("n");
    EXPECT_FALSE(store.has("n"));
    EXPECT_TRUE(store.has("s"));
}

TEST_F(SettingsStoreTest, FileIsSharedPreferencesXml) {
    reopen();
    store.setInt("count", 3);
    store.setBool("seen", false);
    store.setString("gender", "M");
    ASSERT_TRUE(store.flush());
    const std::string xml = readFile(file);
    EXPECT_NE(xml.find("<map>"), std::string::npos);
    // The searched text stops before the closing "/>", so the spacing there is free. A string
    // carries its value as element text, the other types in a value attribute.
    EXPECT_NE(xml.find("<int name=\"count\" value=\"3\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<boolean name=\"seen\" value=\"false\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<string name=\"gender\">M</string>"), std::string::npos) << xml;
}

TEST_F(SettingsStoreTest, ReadsAFileWrittenByAndroid) {
    writeRaw(file,
             "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n"
             "    <string name=\"QuestionNumber_M_0\">AAAAAA==</string>\n"
             "    <float name=\"KEY_AUDIO_BGM_VOLUME\" value=\"0.5\" />\n"
             "    <boolean name=\"KEY_AUDIO\" value=\"true\" />\n"
             "    <long name=\"installed\" value=\"1700000000000\" />\n"
             "    <string name=\"path\">C:\\dir &amp; more</string>\n"
             "</map>\n");
    reopen();
    EXPECT_EQ(store.getString("QuestionNumber_M_0"), "AAAAAA==");
    EXPECT_EQ(store.getFloat("KEY_AUDIO_BGM_VOLUME"), 0.5f);
    EXPECT_TRUE(store.getBool("KEY_AUDIO"));
    EXPECT_EQ(store.getString("path"), "C:\\dir & more");  // a lone backslash is not an escape
    // The long entry is left out, yet "path", which comes after it in the file, still loads.
    EXPECT_FALSE(store.has("installed"));
}

TEST_F(SettingsStoreTest, AnyBytesRoundTripInKeysAndValues) {
    std::string allBytes;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
    // Much of this cannot stand in XML 1.0 as it is: NUL, most control characters, U+FFFE and
    // U+FFFF, and bytes that are not valid UTF-8. A parser also turns a bare return into a
    // newline. Strings with a NUL inside pass their length (7 and 3), since a literal read as a C
    // string would end at the NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "text"},
        {"markup <&>\"'", "<map> & </string> \"quoted\" 'single' ]]>"},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"controls", "tab\tline\nreturn\rbell\x07 del\x7F"},
        {"\xFF\xFE invalid key", "truncated \xE4\xBD and lone \x80 and overlong \xC0\xAF"},
        {"escapes", "\\x41 is not A, \\\\ is two, \\ is one"},
        {"blank", "   "},
        {"non-characters", "\xEF\xBF\xBE\xEF\xBF\xBF"},
        {"cjk", "你好、はじめまして"},
        {"all bytes", allBytes},
        {"long", std::string(1 << 20, 'x') + "\x01" + std::string(1000, '<')},
        {"", "empty key"},
    };
    reopen();
    for (const auto& [key, value] : cases) store.setString(key, value);
    ASSERT_TRUE(store.flush());
    reopen();
    for (const auto& [key, value] : cases) {
        ASSERT_TRUE(store.has(key)) << key;
        EXPECT_EQ(store.getString(key), value) << key;
    }
    // An equal count shows that no two keys fell together once escaped.
    EXPECT_EQ(store.entries().size(), std::size(cases));
}

TEST(SettingsXml, EscapeKeepsReadableTextAndIsUndone) {
    EXPECT_EQ(eng::settings_xml::escape("a\nb\\c\xFF"), "a\\x0Ab\\\\c\\xFF");
    // Markup passes through unchanged, so quoting < and > is left to the step that writes the XML.
    EXPECT_EQ(eng::settings_xml::escape("日本語 <ok>"), "日本語 <ok>");
    // Hex digits may be lower case, and a backslash that starts no complete escape stays as it is:
    // \q is unknown and \x4 has one digit too few.
    EXPECT_EQ(eng::settings_xml::unescape("a\\x0Ab\\\\c\\xff\\q\\x4"), "a\nb\\c\xFF\\q\\x4");
}

TEST_F(SettingsStoreTest, NumbersKeepTheirExactValue) {
    reopen();
    // The literal 16777217.0f is already rounded to 16777216 by the compiler, as a float has 24
    // significant bits. 1e-38f and 1e-308 lie below the smallest normal float and double, where
    // careless parsing gives zero.
    const float floats[] = {0.0f, -0.0f, 1e-38f, 3.4028235e38f, 0.1f, 16777217.0f};
    const double doubles[] = {0.1, 1e-308, 1.7976931348623157e308, 123456789.123456789};
    for (size_t i = 0; i < std::size(floats); ++i) store.setFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(doubles); ++i) store.setDouble("d" + std::to_string(i), doubles[i]);
    store.setInt("min", INT32_MIN);
    store.setInt("max", INT32_MAX);
    ASSERT_TRUE(store.flush());
    reopen();
    // The default is 9 so that a lost entry cannot pass for the stored 0.0f.
    for (size_t i = 0; i < std::size(floats); ++i) EXPECT_EQ(store.getFloat("f" + std::to_string(i), 9), floats[i]);
    for (size_t i = 0; i < std::size(doubles); ++i) EXPECT_EQ(store.getDouble("d" + std::to_string(i), 9), doubles[i]);
    EXPECT_EQ(store.getInt("min"), INT32_MIN);
    EXPECT_EQ(store.getInt("max"), INT32_MAX);
}

TEST_F(SettingsStoreTest, CorruptFileIsSetAsideLoggedAndNeverOverwritten) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // One bad entry condemns the whole file: "12abc" starts with a number but is not one. The
    // binary case gives its length, 10, because its first byte is NUL.
    const Case cases[] = {
        {"torn", "<?xml version='1.0'?>\n<map>\n    <int name=\"a\" value=\"1\" />\n    <str"},
        {"empty", ""},
        {"other root", "<settings><int name=\"a\" value=\"1\"/></settings>"},
        {"bad number", "<map><int name=\"a\" value=\"12abc\"/></map>"},
        {"no name", "<map><boolean value=\"true\"/></map>"},
        {"binary", std::string("\x00\x01\x02garbage", 10)},
    };
    eng::Clock::instance().useVirtualTime(1700000000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeRaw(file, c.bytes);
        eng::log::Capture capture;
        reopen();
        EXPECT_TRUE(store.entries().empty());
        EXPECT_TRUE(capture.contains("does not parse"));
        EXPECT_FALSE(fs::exists(file));
        store.setInt("fresh", 1);
        EXPECT_TRUE(store.flush());
        // Without a backup: this is the damage no earlier save can make good.
        EXPECT_TRUE(store.syncToDisk());
        fs::remove(file);
        // A backup left here would be restored in the next case, and its entries would not be
        // empty.
        fs::remove(file.string() + ".bak");
    }
    // Every bad file is kept, byte for byte, under its own name.
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != eng::FolderLock::fileName()) kept.push_back(readFile(entry.path()));
    // Nothing moves the virtual clock on between cases, so all six files are set aside at the same
    // moment. The count fails if a later one replaced an earlier one of the same name.
    ASSERT_EQ(kept.size(), std::size(cases));
    for (const Case& c : cases) EXPECT_NE(std::find(kept.begin(), kept.end(), c.bytes), kept.end()) << c.what;
    EXPECT_TRUE(fs::exists(dir / "settings.xml.corrupt-1700000000"));
    eng::Clock::instance().useRealTime();
}

TEST_F(SettingsStoreTest, WhatCannotBeReadIsNeverReplaced) {
    // A folder where the file should be: nothing to parse, nothing to set aside.
    fs::create_directories(file / "inside");
    eng::log::Capture capture;
    reopen();
    // Setting still works in memory; only the saving is refused.
    store.setInt("b", 2);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.syncToDisk());
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    EXPECT_TRUE(capture.contains("cannot read"));
    EXPECT_EQ(store.getInt("b"), 2);
}

TEST_F(SettingsStoreTest, SyncToDiskWritesPendingChanges) {
    reopen();
    store.setString("k", "v");
    // No flush comes before this, so the sync has to write the change itself.
    EXPECT_TRUE(store.syncToDisk());
    reopen();
    EXPECT_EQ(store.getString("k"), "v");
    EXPECT_FALSE(fs::exists(dir / "settings.xml.tmp"));
}

TEST_F(SettingsStoreTest, FlushIntoAMissingFolderFailsAndKeepsMemory) {
    store.open((dir / "no such folder" / "settings.xml").string());
    store.setInt("kept", 5);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("kept"), 5);
}

}  // namespace
