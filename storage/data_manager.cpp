// Typed saves and loads over the settings store; see data_manager.h.
#include "storage/data_manager.h"

#include "config/configuration.h"
#include "engine/base/log.h"
#include "engine/services/file_utils.h"
#include "engine/services/settings_store.h"
#include "storage/data_encryptor.h"
#include "storage/settings_file.h"
#include "storage/value_text.h"

using storage::textForm;

namespace {

// Read from the configuration on each call rather than kept here, so a save encrypts under the key
// set at that moment and decrypted() can notice a change by comparing.
const std::string& valueKey() { return config::Configuration::instance().values().valueKey; }

}  // namespace

DataManager* DataManager::_dataManager = nullptr;

// The first call runs the constructor, which opens a store in the writable directory if none has a
// path yet. A store on another folder must therefore be opened before anything asks for this
// instance.
DataManager* DataManager::getInstance() {
    if (!_dataManager) _dataManager = new DataManager();
    return _dataManager;
}

DataManager::DataManager() : store_(eng::SettingsStore::instance()) {
    // Start-up opens the store on the data folder; a tool or test that did not
    // still gets the game's file in the writable directory.
    if (store_.path().empty()) storage::openSettingsStore(eng::FileUtils::instance().writablePath());
    eng::log::info("DataManager: settings file %s", store_.path().c_str());
}

void DataManager::flush() { store_.flush(); }

// The encrypted overloads of saveData end here with the value already turned to text, so even an
// int or bool becomes a string entry. Loading it needs encrypt true as well, because the plain
// path asks the store for its own typed entry.
void DataManager::saveEncryptData(std::string_view key, const std::string& text) {
    store_.setString(key, DataEncryptor::getInstance()->encrypt(text, valueKey()));
    flush();
}

void DataManager::saveData(std::string_view key, const std::string& value, bool encrypt) {
    if (encrypt) return saveEncryptData(key, value);
    store_.setString(key, value);
    flush();
}

// Without this overload a string literal would pick the bool one, since C++ prefers the built-in
// pointer-to-bool conversion over building a std::string. The pointer must not be null.
void DataManager::saveData(std::string_view key, const char* value, bool encrypt) {
    saveData(key, std::string(value), encrypt);
}

void DataManager::saveData(std::string_view key, int value, bool encrypt) {
    if (encrypt) return saveEncryptData(key, textForm(value));
    store_.setInt(key, value);
    flush();
}

// The encrypted form keeps 7 significant digits, so 1.0f / 3 is saved as "0.3333333"; the plain
// form hands the float itself to the store.
void DataManager::saveData(std::string_view key, float value, bool encrypt) {
    if (encrypt) return saveEncryptData(key, textForm(value));
    store_.setFloat(key, value);
    flush();
}

void DataManager::saveData(std::string_view key, double value, bool encrypt) {
    if (encrypt) return saveEncryptData(key, textForm(value));
    store_.setDouble(key, value);
    flush();
}

void DataManager::saveData(std::string_view key, bool value, bool encrypt) {
    if (encrypt) return saveEncryptData(key, textForm(value));
    store_.setBool(key, value);
    flush();
}

// The default's text doubles as the sign of an absent entry: with an int default of 0, a missing
// key yields "0", which equals the default text, and the caller returns 0. A saved 0 is held as
// Base64 instead, so it differs and goes on to decryption.
bool DataManager::readEncrypted(std::string_view key, const std::string& defaultText, std::string& plain) const {
    std::string stored = store_.getString(key, defaultText);
    if (stored == defaultText) return false;
    std::optional<std::string> text = decrypted(stored);
    if (!text) reportUndecryptable(key);
    // A failed decryption still returns true with empty text, so the reader's fallback applies and
    // not the caller's default: an int loads as -1 and a bool as true.
    plain = text.value_or(std::string());
    return true;
}

std::optional<std::string> DataManager::decrypted(const std::string& stored) const {
    // A few hundred saved values at most; a store that somehow holds far more
    // starts the memo afresh rather than growing it without end.
    constexpr size_t kMaxRemembered = 4096;
    // This check has to precede the lookup: entries are indexed by stored text alone, and the same
    // text decrypts differently under another key. Saves need no invalidation, because a changed
    // value has a different stored text and so misses the memo.
    if (decryptedUnderKey_ != valueKey() || decryptedByStored_.size() >= kMaxRemembered) {
        decryptedByStored_.clear();
        decryptedUnderKey_ = valueKey();
    }
    if (auto it = decryptedByStored_.find(stored); it != decryptedByStored_.end()) return it->second;
    std::optional<std::string> text = DataEncryptor::getInstance()->tryDecrypt(stored, valueKey());
    // Failures are remembered too, as an empty optional, so an undecryptable value is not
    // decrypted again on every read.
    decryptedByStored_.emplace(stored, text);
    return text;
}

// One line per settings file: when storage.value_key has been changed, every encrypted value fails alike.
void DataManager::reportUndecryptable(std::string_view key) const {
    if (undecryptableReportedFor_ == store_.path()) return;
    undecryptableReportedFor_ = store_.path();
    // The length is passed with %.*s because a string_view need not end in a null character.
    eng::log::error(
        "DataManager: the saved value of %.*s does not decrypt; if storage.value_key was changed, "
        "every encrypted value reads as empty until the key that wrote them is set again",
        static_cast<int>(key.size()), key.data());
}

std::string DataManager::loadData(std::string_view key, const std::string& defaultValue, bool encrypt) const {
    if (!encrypt) return store_.getString(key, defaultValue);
    std::string plain;
    return readEncrypted(key, defaultValue, plain) ? plain : defaultValue;
}

std::string DataManager::loadData(std::string_view key, const char* defaultValue, bool encrypt) const {
    return loadData(key, std::string(defaultValue), encrypt);
}

int DataManager::loadData(std::string_view key, int defaultValue, bool encrypt) const {
    if (!encrypt) return store_.getInt(key, defaultValue);
    std::string plain;
    return readEncrypted(key, textForm(defaultValue), plain) ? storage::readInt(plain) : defaultValue;
}

// The default goes through the same textForm as a save, so 1.0f is compared as "1", not "1.0".
float DataManager::loadData(std::string_view key, float defaultValue, bool encrypt) const {
    if (!encrypt) return store_.getFloat(key, defaultValue);
    std::string plain;
    return readEncrypted(key, textForm(defaultValue), plain) ? storage::readFloat(plain) : defaultValue;
}

double DataManager::loadData(std::string_view key, double defaultValue, bool encrypt) const {
    if (!encrypt) return store_.getDouble(key, defaultValue);
    std::string plain;
    return readEncrypted(key, textForm(defaultValue), plain) ? storage::readDouble(plain) : defaultValue;
}

bool DataManager::loadData(std::string_view key, bool defaultValue, bool encrypt) const {
    if (!encrypt) return store_.getBool(key, defaultValue);
    std::string plain;
    return readEncrypted(key, textForm(defaultValue), plain) ? storage::readBool(plain) : defaultValue;
}
