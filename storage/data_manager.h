// The only way the game reads and writes its saved state. Every save is
// written to disk at once. With encrypt true (what the game passes) the value
// is kept as the text entry Base64(XXTEA(text form)); with false as the
// store's own typed entry. Keys come from storage/saved_keys.h.
//
//   auto* data = DataManager::getInstance();
//   data->saveData(keys::questionNumber("M", 3), 4, true);
//   int q = data->loadData(keys::questionNumber("M", 3), 0, true);
//
// Encrypted loads: an absent key, or a stored text equal to the default's text
// form, gives the default itself; otherwise the decrypted text is read, with
// the fallbacks of value_text.h ("" for a string that does not decrypt).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {
class SettingsStore;
}

class DataManager {
public:
    static DataManager* getInstance();

    void saveData(std::string_view key, const std::string& value, bool encrypt);
    void saveData(std::string_view key, const char* value, bool encrypt);
    void saveData(std::string_view key, int value, bool encrypt);
    void saveData(std::string_view key, float value, bool encrypt);
    void saveData(std::string_view key, double value, bool encrypt);
    void saveData(std::string_view key, bool value, bool encrypt);
    void saveEncryptData(std::string_view key, const std::string& text);

    std::string loadData(std::string_view key, const std::string& defaultValue, bool encrypt) const;
    std::string loadData(std::string_view key, const char* defaultValue, bool encrypt) const;
    int loadData(std::string_view key, int defaultValue, bool encrypt) const;
    float loadData(std::string_view key, float defaultValue, bool encrypt) const;
    double loadData(std::string_view key, double defaultValue, bool encrypt) const;
    bool loadData(std::string_view key, bool defaultValue, bool encrypt) const;

private:
    DataManager();
    // False when the entry is absent or holds the default's text form (the
    // caller then returns the default); else the decrypted text ("" on failure).
    bool readEncrypted(std::string_view key, const std::string& defaultText, std::string& plain) const;
    // The decryption of a stored text under the value key, remembered: the
    // conversations read the same saved values every frame.
    std::optional<std::string> decrypted(const std::string& stored) const;
    void reportUndecryptable(std::string_view key) const;
    void flush();

    static DataManager* _dataManager;
    eng::SettingsStore& store_;
    mutable std::string undecryptableReportedFor_;  // the settings file already reported on
    mutable std::unordered_map<std::string, std::optional<std::string>> decryptedByStored_;
    mutable std::string decryptedUnderKey_;  // the value key decryptedByStored_ holds decryptions under
};
