// DataManager over a real settings file: the text forms, the default rule and
// the fallbacks of undecryptable entries, and that every save reaches the file.
#include <gtest/gtest.h>

#include "engine/services/folder_lock.h"

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "storage/data_encryptor.h"
#include "storage/data_manager.h"
#include "temp_data_dir.h"

namespace {

// Checks DataManager by saving and loading typed values, and by planting raw texts straight into
// store() to reach fallbacks that ordinary saves do not produce. The last argument of saveData and
// loadData chooses the encrypted text form or the store's own typed form, and both calls for a key
// must agree on it. Tests about the file call reopen() between saving and loading. The key below
// has to be the one DataManager decrypts with, or the planted entries would not read as intended.
constexpr const char* kKey = "Pleat+moss/Q";

class DataManagerTest : public TempDataDir {
protected:
    // This override hides the base version, so the base set-up has to be called by hand, before
    // the instance is used.
    void SetUp() override {
        TempDataDir::SetUp();
        data = DataManager::getInstance();
    }
    DataManager* data = nullptr;
    // An encrypted entry holding text, as a tampered or foreign file would.
    void storeEncryptedText(const char* key, const char* text) {
        // Going around saveData lets a test put text under a key that the type loaded later would
        // never write, such as "abc" for an int.
        store().setString(key, DataEncryptor::getInstance()->encrypt(text, kKey));
    }
};

TEST_F(DataManagerTest, SavedValuesLoadBackAndAbsentKeysGiveTheirDefault) {
    data->saveData("zero", 0, true);
    EXPECT_EQ(data->loadData("zero", 0, true), 0);
    // A stored 0 must not pass for an absent key. The load above cannot tell the two apart,
    // because its default is also 0.
    EXPECT_EQ(data->loadData("zero", 7, true), 0);
    EXPECT_EQ(data->loadData("absent", 7, true), 7);
    EXPECT_EQ(data->loadData("absent", std::string("dflt"), true), "dflt");
    EXPECT_TRUE(data->loadData("absent", true, true));
    EXPECT_FLOAT_EQ(data->loadData("absent", 2.5f, true), 2.5f);
    EXPECT_DOUBLE_EQ(data->loadData("absent", 0.25, true), 0.25);

    data->saveData("name", std::string("林 小雨"), true);
    EXPECT_EQ(data->loadData("name", "", true), "林 小雨");
    data->saveData("volume", 0.5f, true);
    EXPECT_FLOAT_EQ(data->loadData("volume", 1.0f, true), 0.5f);
    // One third has no exact decimal form, so the stored text must carry enough digits to restore
    // the double.
    data->saveData("ratio", 1.0 / 3, true);
    EXPECT_DOUBLE_EQ(data->loadData("ratio", 0.0, true), 1.0 / 3);
    // The default is the opposite of the saved value, so false can only come from the entry.
    data->saveData("flag", false, true);
    EXPECT_FALSE(data->loadData("flag", true, true));
}

TEST_F(DataManagerTest, EncryptedEntriesHoldTheEncryptedTextForm) {
    data->saveData("empty", std::string(), true);
    EXPECT_EQ(store().getString("empty"), "AAAAAA==");
    // An empty string counts as a stored value, so the default "x" is not used.
    EXPECT_EQ(data->loadData("empty", "x", true), "");
    // An int is encrypted as its decimal text and true as "1". The expected strings are the
    // encryptor's vectors for "42" and "1".
    data->saveData("answer", 42, true);
    EXPECT_EQ(store().getString("answer"), "BXdua7UwVbM=");
    data->saveData("seen", true, true);
    EXPECT_EQ(store().getString("seen"), "2w89aAn/ewo=");
}

// A pointer converts to bool by a standard conversion, which overload resolution prefers to
// building a std::string. Without an overload for literals, "F" would be saved as true.
TEST_F(DataManagerTest, TextLiteralsAreSavedAsStringsNotBools) {
    data->saveData("gender", "F", true);
    EXPECT_EQ(data->loadData("gender", "M", true), "F");
    data->saveData("plainName", "abc", false);
    EXPECT_EQ(store().getString("plainName"), "abc");
}

TEST_F(DataManagerTest, UndecryptableEntriesTakeTheFallbacks) {
    // The entry decrypts, but "abc" holds no number. The result is -1 whatever the default, as the
    // second load with 9 shows.
    storeEncryptedText("int", "abc");
    EXPECT_EQ(data->loadData("int", 0, true), -1);
    EXPECT_EQ(data->loadData("int", 9, true), -1);
    // Leading space is skipped and reading stops at the first character that is not a digit, so "
    // 12abc" gives 12.
    storeEncryptedText("lead", " 12abc");
    EXPECT_EQ(data->loadData("lead", 0, true), 12);
    storeEncryptedText("zero", "0");
    EXPECT_FALSE(data->loadData("zero", true, true));
    storeEncryptedText("one", "1");
    EXPECT_TRUE(data->loadData("one", false, true));

    // This text is not Base64, so decryption itself fails. Each type then has its own fallback:
    // true, -1, the empty string or 0. Every default passed here differs from the fallback, so a
    // load that returned its default would be noticed.
    store().setString("corrupt", "%%% not an encrypted value");
    EXPECT_TRUE(data->loadData("corrupt", false, true));
    EXPECT_EQ(data->loadData("corrupt", 5, true), -1);
    EXPECT_EQ(data->loadData("corrupt", "dflt", true), "");
    EXPECT_EQ(data->loadData("corrupt", 2.0f, true), 0.0f);
    EXPECT_EQ(data->loadData("corrupt", 2.0, true), 0.0);
}

TEST_F(DataManagerTest, ValuesSealedWithAnotherKeyAreReportedInOneClearLine) {
    for (const char* key : {"QuestionNumber_M_0", "QuestionNumber_M_1", "gender"})
        store().setString(key, DataEncryptor::getInstance()->encrypt("3", "another key"));
    // Capturing begins once the entries are planted, so the count covers only what the three loads
    // log.
    eng::log::Capture log;
    for (const char* key : {"QuestionNumber_M_0", "QuestionNumber_M_1", "gender"}) data->loadData(key, 0, true);
    size_t lines = 0;
    // Each matching line adds one, however often the text occurs in it. Three failed loads must
    // share a single report.
    for (const std::string& line : log.lines()) lines += line.find("storage.value_key") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

TEST_F(DataManagerTest, AStoredTextEqualToTheDefaultsFormIsNotDecrypted) {
    store().setString("plainZero", "0");
    EXPECT_EQ(data->loadData("plainZero", 0, true), 0);   // equal to "0": the default itself
    EXPECT_EQ(data->loadData("plainZero", 3, true), -1);  // decrypted, and "0" does not decrypt
    // The same shortcut holds for other types: "1" is the text form of both true and the string
    // "1".
    store().setString("plainOne", "1");
    EXPECT_TRUE(data->loadData("plainOne", true, true));
    EXPECT_EQ(data->loadData("plainOne", "1", true), "1");
}

TEST_F(DataManagerTest, PlainEntriesUseTheStoresTypedValues) {
    data->saveData("count", 3, false);
    data->saveData("on", true, false);
    data->saveData("volume", 0.75f, false);
    data->saveData("ratio", 0.125, false);
    data->saveData("link", std::string("example.com/a"), false);
    // Reading through the store's own getInt shows that a plain int is kept as a typed entry, not
    // as text.
    EXPECT_EQ(store().getInt("count"), 3);
    EXPECT_EQ(data->loadData("count", 0, false), 3);
    EXPECT_TRUE(data->loadData("on", false, false));
    EXPECT_FLOAT_EQ(data->loadData("volume", 1.0f, false), 0.75f);
    EXPECT_DOUBLE_EQ(data->loadData("ratio", 1.0, false), 0.125);
    EXPECT_EQ(data->loadData("link", "", false), "example.com/a");
    EXPECT_EQ(data->loadData("missing", 11, false), 11);
}

TEST_F(DataManagerTest, EverySaveIsOnDiskAtOnce) {
    data->saveData("QuestionNumber_M_3", 4, true);
    // The file is read before reopen(), so a write made only on closing would not satisfy this
    // check.
    EXPECT_NE(fileText().find("QuestionNumber_M_3"), std::string::npos);
    data->saveData("DIALOG_FB_LAST_TIME", 1700000000, false);
    reopen();
    EXPECT_EQ(data->loadData("QuestionNumber_M_3", 0, true), 4);
    EXPECT_EQ(data->loadData("DIALOG_FB_LAST_TIME", 0, false), 1700000000);
}

TEST_F(DataManagerTest, ASettingsFileThatIsNotXmlIsSetAsideAndTheGameStartsNew) {
    {
        // The inner scope closes the stream, which puts the text in the file before reopen() reads
        // it.
        std::ofstream out(settingsPath());
        out << "this is not a settings file {";
    }
    eng::log::Capture log;
    reopen();
    EXPECT_TRUE(log.contains("does not parse"));
    EXPECT_TRUE(data->loadData("isFirstTime", true, true));
    EXPECT_EQ(data->loadData("gender", "M", true), "M");

    // Nothing has been saved since the reopen, so the one regular file besides the lock file is
    // the broken one under its new name.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files += entry.is_regular_file() && entry.path().filename() != eng::FolderLock::fileName();
    EXPECT_EQ(files, 1) << "the broken file is kept under another name";
    // Saving must work again after the recovery. The default is true, so the false loaded below
    // comes from the new file.
    data->saveData("isFirstTime", false, true);
    reopen();
    EXPECT_FALSE(data->loadData("isFirstTime", true, true));
}

}  // namespace
