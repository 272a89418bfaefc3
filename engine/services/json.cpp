// Parsing and type-checked reading of JSON (see json.h).
#include "engine/services/json.h"

#include "engine/base/log.h"

namespace eng::json {

// Parses JSON within set limits and reads values without trusting their types. parse() checks size
// and nesting before RapidJSON sees the text, and reports failure through nullopt and an optional
// message. The readers build on find(): a missing member or one of the wrong type gives the
// caller's fallback or null, so ordinary bad data does not reach the exception thrown here.
void reportMisuse(const char* condition, const char* file, int line) {
    log::error("json: RapidJSON used wrongly (%s) at %s:%d", condition, file, line);
    throw Misuse(std::string("RapidJSON used wrongly: ") + condition);
}

// Scans the raw text without checking its syntax; stray or mismatched brackets are left for the
// parser to report. With maxDepth 1, "[[1]]" gives offset 1, where the second bracket opens.
std::optional<size_t> tooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that an escaped quote does not end the string and
            // brackets after it are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

std::optional<Document> parse(std::string_view text, std::string* error, const Limits& limits) {
    auto fail = [error](const std::string& why) -> std::optional<Document> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (text.size() > limits.maxBytes)
        return fail("larger than " + std::to_string(limits.maxBytes) + " bytes (" + std::to_string(text.size()) + ")");
    if (auto at = tooDeepAt(text, limits.maxDepth))
        return fail("nested deeper than " + std::to_string(limits.maxDepth) + " (offset " + std::to_string(*at) + ")");
    Document document;
    // The flags are template arguments, so each choice needs its own call. The iterative parser
    // does not use the call stack for nesting.
    if (limits.validateEncoding)
        document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(),
                                                                                               text.size());
    else
        document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        if (error)
            *error = std::string(rapidjson::GetParseError_En(document.GetParseError())) + " (offset " +
                     std::to_string(document.GetErrorOffset()) + ")";
        return std::nullopt;
    }
    // A message left from an earlier failure would otherwise look like this call's result.
    if (error) error->clear();
    return document;
}

const Value* find(const Value& object, std::string_view name) {
    // FindMember asserts on a value that is not an object, so this check makes it an ordinary
    // miss.
    if (!object.IsObject()) return nullptr;
    // Refers to the characters of name without copying them; the explicit length means they need
    // no terminating zero.
    const Value key(rapidjson::StringRef(name.data(), name.size()));
    auto member = object.FindMember(key);
    // The pointer leads into the object itself and is good only while the document lives and that
    // object is not changed.
    return member == object.MemberEnd() ? nullptr : &member->value;
}

const Value* getArray(const Value& object, std::string_view name) {
    const Value* value = find(object, name);
    return value && value->IsArray() ? value : nullptr;
}

const Value* getObject(const Value& object, std::string_view name) {
    const Value* value = find(object, name);
    return value && value->IsObject() ? value : nullptr;
}

std::string asString(const Value& value, std::string_view fallback) {
    if (!value.IsString()) return std::string(fallback);
    // The stored length keeps zero bytes inside the string.
    return std::string(value.GetString(), value.GetStringLength());
}

// No conversion or clamping: 3000000000 does not fit an int and 1.0 is stored as a double, so both
// give the fallback.
int asInt(const Value& value, int fallback) { return value.IsInt() ? value.GetInt() : fallback; }
int64_t asInt64(const Value& value, int64_t fallback) { return value.IsInt64() ? value.GetInt64() : fallback; }
// Accepts whole numbers too, so 3 reads as 3.0.
double asDouble(const Value& value, double fallback) { return value.IsNumber() ? value.GetDouble() : fallback; }
bool asBool(const Value& value, bool fallback) { return value.IsBool() ? value.GetBool() : fallback; }

std::string getString(const Value& object, std::string_view name, std::string_view fallback) {
    const Value* value = find(object, name);
    return value ? asString(*value, fallback) : std::string(fallback);
}

// For {"n":"5"} the member is found but is a string, so the fallback is returned, just as when "n"
// is absent.
int getInt(const Value& object, std::string_view name, int fallback) {
    const Value* value = find(object, name);
    return value ? asInt(*value, fallback) : fallback;
}

int64_t getInt64(const Value& object, std::string_view name, int64_t fallback) {
    const Value* value = find(object, name);
    return value ? asInt64(*value, fallback) : fallback;
}

double getDouble(const Value& object, std::string_view name, double fallback) {
    const Value* value = find(object, name);
    return value ? asDouble(*value, fallback) : fallback;
}

bool getBool(const Value& object, std::string_view name, bool fallback) {
    const Value* value = find(object, name);
    return value ? asBool(*value, fallback) : fallback;
}

}  // namespace eng::json
