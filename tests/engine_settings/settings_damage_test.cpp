// The settings file under attack: damaged entries, split or truncating text,
// planted links, a second writer, and the background sync.
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/services/disk_syncer.h"
#include "engine/services/folder_lock.h"
#include "engine/services/settings_store.h"
#include "engine/services/settings_xml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <unistd.h>
#include "settings_files.h"

namespace {

namespace fs = std::filesystem;
using eng::SettingsStore;

// Looks only at the folder itself, not below it, and matches the marker anywhere in the name, so
// the rest of a set-aside name does not matter. The order of the result is unspecified.
std::vector<fs::path> setAsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
    return found;
}

// Only gives the test folder its name; the store, the folder and the settings file path used below
// come from the base fixture.
class SettingsDamageTest : public ClockedSettingsFileTest {
protected:
    SettingsDamageTest() : ClockedSettingsFileTest("heartline_damage") {}
};

// Three entries do not fit their type: "abc" is no number, "yes" is no boolean, and 99999999999 is
// beyond the 32-bit maximum of 2147483647. The other two must survive them.
TEST_F(SettingsDamageTest, EveryEntryThatParsesIsKeptAndEachDroppedOneLogged) {
    const std::string damaged =
        "<map>\n"
        "  <int name=\"good\" value=\"7\" />\n"
        "  <int name=\"letters\" value=\"abc\" />\n"
        "  <boolean name=\"yes\" value=\"yes\" />\n"
        "  <int name=\"huge\" value=\"99999999999\" />\n"
        "  <string name=\"name\">Hana</string>\n"
        "</map>\n";
    writeRaw(file, damaged);
    eng::log::Capture capture;
    store.open(file.string());
    EXPECT_EQ(store.getInt("good"), 7);
    EXPECT_EQ(store.getString("name"), "Hana");
    EXPECT_EQ(store.entries().size(), 2u);
    for (const char* key : {"letters", "yes", "huge"}) EXPECT_TRUE(capture.contains(key)) << key;
    EXPECT_EQ(store.damage().size(), 3u);
    // The damaged original is kept byte for byte; the live file holds what did read.
    auto aside = setAsideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), damaged);
    // The first open has already rewritten the live file without the bad entries, so a second open
    // finds no damage and still has the good value.
    store.open(file.string());
    EXPECT_TRUE(store.damage().empty());
    EXPECT_EQ(store.getInt("good"), 7);
}

// A read-only open still drops and reports the unreadable entry, but makes no set-aside copy,
// rewrites nothing and creates no lock file. A later set does not reach the disk, because flush
// refuses.
TEST_F(SettingsDamageTest, ReadOnlyOpenShowsWhatItCanAndTouchesNothing) {
    const std::string damaged = "<map><int name=\"a\" value=\"1\"/><int name=\"b\" value=\"x\"/></map>";
    writeRaw(file, damaged);
    store.open(file.string(), SettingsStore::Access::ReadOnly);
    EXPECT_EQ(store.getInt("a"), 1);
    ASSERT_EQ(store.damage().size(), 1u);
    EXPECT_NE(store.damage()[0].find("\"b\""), std::string::npos);
    EXPECT_TRUE(store.writeBlocked());
    store.setInt("c", 3);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(readFile(file), damaged);
    EXPECT_TRUE(setAsideFiles(dir).empty());
    EXPECT_FALSE(fs::exists(dir / eng::FolderLock::fileName()));
}

// Comments, CDATA and processing instructions split an element's text into several nodes, and
// reading only the first would give "ab" for "abcd". A NUL would cut a C string short, turning
// "ab&#0;cd" into "ab", the key "s&#0;t" into "s" and the number "1&#0;2" into 1, so such entries
// are dropped whole. D800 is half a surrogate pair and not a character.
TEST_F(SettingsDamageTest, StringTextIsEveryPieceAndNulIsRefused) {
    struct Case {
        const char* entry;
        std::optional<std::string> value;  // nothing: the entry is dropped
    };
    const Case cases[] = {
        {"<string name=\"s\">ab<!-- note -->cd</string>", "abcd"},
        {"<string name=\"s\">ab<![CDATA[<x>]]>cd</string>", "ab<x>cd"},
        {"<string name=\"s\">ab<?pi data?>cd</string>", "abcd"},
        {"<string name=\"s\">a&amp;b&#x41;&#66;&lt;</string>", "a&bAB<"},
        {"<string name=\"s\">ab&#0;cd</string>", std::nullopt},
        {"<string name=\"s\">ab&#x0;cd</string>", std::nullopt},
        {"<string name=\"s\">&#xD800;</string>", std::nullopt},
        {"<string name=\"s&#0;t\">v</string>", std::nullopt},
        {"<int name=\"s\" value=\"1&#0;2\" />", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        eng::settings_xml::Values values;
        auto problems = eng::settings_xml::read(std::string("<map>") + c.entry + "</map>", values);
        // A bad entry is not a fatal problem: fatal stays empty and the entry is listed under
        // dropped instead.
        EXPECT_TRUE(problems.fatal.empty());
        if (c.value) {
            ASSERT_EQ(values.count("s"), 1u);
            EXPECT_EQ(std::get<std::string>(values["s"]), *c.value);
        } else {
            EXPECT_TRUE(values.empty());
            EXPECT_EQ(problems.dropped.size(), 1u);
        }
    }
}

// The link sits at a predictable temporary name and points to another file. A save that opened
// that name for writing would follow the link and replace "precious" with the settings.
TEST_F(SettingsDamageTest, APlantedLinkAtTheOldTemporaryNameIsNeverWrittenThrough) {
    const fs::path victim = dir / "victim";
    writeRaw(victim, "precious");
    fs::create_symlink(victim, dir / "settings.xml.tmp");
    store.open(file.string());
    store.setString("k", "v");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readFile(victim), "precious");
    // Nothing but the file, the lock, the victim and its link is left in the folder.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        ++files;
        // The link itself passes this check, since its name ends in ".tmp" without the dash.
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(files, 4);
}

// The lock excludes other holders even inside one process, which lets a single test play both
// writers. The store that loses can still read the file, but its flush fails and it knows the name
// of the holder.
TEST_F(SettingsDamageTest, ASecondWriterFindsTheFolderLockedAndWhoHasIt) {
    eng::FolderLock game;
    ASSERT_TRUE(game.acquire(dir.string(), "the game", std::chrono::milliseconds(0)));
    writeRaw(file, "<map><int name=\"a\" value=\"1\"/></map>");
    // With no waiting time the open gives up at once instead of holding up the test until the lock
    // comes free.
    store.setLockWait(std::chrono::milliseconds(0));
    eng::log::Capture capture;
    store.open(file.string(), SettingsStore::Access::Write, "heartline save set");
    EXPECT_TRUE(store.writeBlocked());
    EXPECT_EQ(store.lockHolder(), "the game");
    EXPECT_EQ(store.getInt("a"), 1);
    store.setInt("a", 2);
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(capture.contains("in use by the game"));
    game.release();
    // Releasing the lock does not unblock the store by itself; it has to be opened again to take
    // the lock.
    store.open(file.string(), SettingsStore::Access::Write, "heartline save set");
    EXPECT_FALSE(store.writeBlocked());
    // While this store holds it, the next writer learns its name.
    eng::FolderLock other;
    EXPECT_FALSE(other.acquire(dir.string(), "the game", std::chrono::milliseconds(0)));
    EXPECT_TRUE(other.contended());
    EXPECT_EQ(other.holder(), "heartline save set");
}

// The program names its lock file: a store opened after the name is given
// locks that file, not the engine's default, and keeps a second writer out.
TEST_F(SettingsDamageTest, TheLockFileIsTheOneTheProgramNames) {
    // The lock name is shared by the whole process, so the old one is kept to be put back at the
    // end. Otherwise later cases would look for the wrong file.
    const std::string engineDefault = eng::FolderLock::fileName();
    eng::FolderLock::setFileName("some_game.lock");
    writeRaw(file, "<map><int name=\"a\" value=\"1\"/></map>");
    // The last argument is the name other writers read from the lock, checked below through
    // holder().
    store.open(file.string(), SettingsStore::Access::Write, "some_game");
    EXPECT_FALSE(store.writeBlocked());
    EXPECT_TRUE(fs::is_regular_file(dir / "some_game.lock"));
    EXPECT_FALSE(fs::exists(dir / engineDefault));
    eng::FolderLock other;
    EXPECT_FALSE(other.acquire(dir.string(), "another", std::chrono::milliseconds(0)));
    EXPECT_EQ(other.holder(), "some_game");
    store.open(file.string(), SettingsStore::Access::ReadOnly);  // steps aside before the name goes back
    eng::FolderLock::setFileName(engineDefault);
}

// With an interval of an hour, a sync that happens within the test is either the first one or one
// that was asked for.
TEST_F(SettingsDamageTest, SavesAreSyncedOffTheMainThreadWithinTheInterval) {
    eng::DiskSyncer syncer(std::chrono::hours(1));
    writeRaw(file, "<map />");
    syncer.changed(file.string());  // the first sync runs at once: none has happened in the last hour
    // Whether the thread or this call does the work, the one change must count as one sync.
    EXPECT_TRUE(syncer.syncNow());
    const int first = syncer.stats().syncs;
    EXPECT_EQ(first, 1);
    // The next change waits out the hour in the thread, unless someone asks for it.
    syncer.changed(file.string());
    // The change is only noted so far; the count moves when syncNow asks for it.
    EXPECT_EQ(syncer.stats().syncs, first);
    EXPECT_TRUE(syncer.syncNow());
    EXPECT_EQ(syncer.stats().syncs, first + 1);
    EXPECT_LT(syncer.stats().longestWait, std::chrono::seconds(5));
}

// Flushing and syncing are separate steps, and the syncs of several flushes may be merged, so five
// flushes guarantee at least one sync rather than five.
TEST_F(SettingsDamageTest, SyncToDiskAfterFlushesLeavesNothingPending) {
    store.open(file.string());
    for (int i = 0; i < 5; ++i) {
        store.setInt("n", i);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_TRUE(store.syncToDisk());
    EXPECT_GE(store.syncStats().syncs, 1);
}

}  // namespace

namespace {

// Entries another writer of the preference format left (an Android build of the game, a tool) survive every save
// of this one exactly as they stand.
TEST_F(SettingsDamageTest, EntriesOfOtherTypesAreKeptByteForByte) {
    // Types the store has no getter for here are carried along as raw text, so finding where an
    // entry ends is the hard part. The fourth has "</set>" inside CDATA and a ">" inside a
    // comment: a search for the first closing tag would cut it short.
    const std::string foreign[] = {
        "<long name=\"installed_at\" value=\"1700000000123\" />",
        "<set name=\"seen\">\n        <string>a &amp; b</string>\n        <string>c</string>\n    </set>",
        "<null name='nothing'/>",
        "<set name=\"odd &gt; one\"><!-- a > comment --><string><![CDATA[</set>]]></string></set>",
        "<set name=\"c\"><!-->--><string>x</string></set>",  // "<!-->" opens a comment
    };
    std::string xml = "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n";
    for (const std::string& entry : foreign) xml += "    " + entry + "\n";
    xml += "    <int name=\"count\" value=\"3\" />\n    <long name=\"replaced\" value=\"9\" />\n</map>\n";
    writeRaw(file, xml);
    store.open(file.string());
    EXPECT_TRUE(store.damage().empty());
    EXPECT_EQ(store.getInt("count"), 3);
    store.setInt("count", 4);
    store.setInt("replaced", 5);  // the game's own value takes the key
    ASSERT_TRUE(store.flush());
    const std::string written = readFile(file);
    for (const std::string& entry : foreign) EXPECT_NE(written.find(entry), std::string::npos) << entry;
    // The old entry has to go when the key is set anew, or the file would hold two values under
    // one name.
    EXPECT_EQ(written.find("<long name=\"replaced\""), std::string::npos);
    store.open(file.string());
    EXPECT_EQ(store.getInt("replaced"), 5);
    // Removal works on carried-along entries as well, and must leave the others untouched, as the
    // last check shows for the first of them.
    store.remove("seen");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readFile(file).find("name=\"seen\""), std::string::npos);
    EXPECT_NE(readFile(file).find(foreign[0]), std::string::npos);
}

// Common number parsers accept "nan" and "inf" as valid, and 1e999 overflows to infinity, being
// far above the largest double of about 1.8e308. So the value has to be tested after parsing, not
// just the text.
TEST_F(SettingsDamageTest, NumbersThatAreNotFiniteAreDroppedAndLogged) {
    for (const char* entry : {"<float name=\"v\" value=\"nan\" />", "<double name=\"v\" value=\"inf\" />",
                              "<double name=\"v\" value=\"-infinity\" />", "<float name=\"v\" value=\"1e999\" />"}) {
        SCOPED_TRACE(entry);
        // The file is written afresh for each entry, with a good neighbour that must survive the
        // drop.
        writeRaw(file, std::string("<map><int name=\"kept\" value=\"1\" />") + entry + "</map>");
        eng::log::Capture capture;
        store.open(file.string());
        EXPECT_FALSE(store.has("v"));
        EXPECT_EQ(store.getInt("kept"), 1);
        EXPECT_TRUE(capture.contains("\"v\""));
        EXPECT_EQ(store.damage().size(), 1u);
    }
    // Nor does the store write one: the next start would drop it.
    eng::log::Capture capture;
    // A refused write leaves what was there: "kept" stays the integer 1 from the last file, and
    // "v" is not created.
    store.setDouble("kept", std::numeric_limits<double>::quiet_NaN());
    store.setFloat("v", -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.getInt("kept"), 1);
    EXPECT_FALSE(store.has("v"));
    EXPECT_TRUE(capture.contains("not a finite number"));
}

}  // namespace
