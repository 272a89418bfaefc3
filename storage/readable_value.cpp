// Readable saved values; see readable_value.h.
#include "storage/readable_value.h"

#include <sstream>
#include <type_traits>
#include <variant>

#include "config/configuration.h"
#include "engine/services/settings_store.h"
#include "storage/data_encryptor.h"
#include "storage/saved_keys.h"

namespace storage {

std::optional<std::string> readableSavedValue(std::string_view key) {
    // Walks the entries instead of asking for a typed value, so a missing key can be told from a
    // saved one and the entry's own type is known.
    for (const eng::SettingsStore::Entry& entry : eng::SettingsStore::instance().entries()) {
        if (entry.key != key) continue;
        if (const auto* stored = std::get_if<std::string>(&entry.value)) {
            const keys::KeyFormat* format = keys::describe(key);
            // A key listed as plain is returned as it stands. A key the catalogue does not know is
            // still tried for decryption.
            if (format && !format->encrypted) return *stored;
            const std::string& valueKey = config::Configuration::instance().values().valueKey;
            if (auto text = DataEncryptor::getInstance()->tryDecrypt(*stored, valueKey)) return *text;
            return *stored;
        }
        return std::visit(
            [](const auto& value) -> std::string {
                // Streams print a bool as 1 or 0, so it is handled apart: a plain entry reads
                // "true", while an encrypted one reads "1".
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>) return value ? "true" : "false";
                std::ostringstream out;
                out << value;
                return out.str();
            },
            entry.value);
    }
    return std::nullopt;
}

}  // namespace storage
