// The one way into RapidJSON: include this header, never rapidjson/* directly.
// It makes RapidJSON safe on untrusted text:
// - parsing is iterative (RAPIDJSON_PARSE_DEFAULT_FLAGS), so deeply nested
//   input cannot overflow the stack, whoever calls Parse; parse() also refuses
//   text over a size limit or nested deeper than a depth limit, because a
//   document's destructor and every reader that walks it recurse;
// - the getters below check types and fall back to a default, so reading a
//   member of the wrong type or a missing one never reaches an assertion;
// - a direct call of the wrong type (GetInt on a string, HasMember on an
//   array) would read past RapidJSON's storage: RAPIDJSON_ASSERT logs it and
//   throws eng::json::Misuse, which stops before the bad read (where RapidJSON
//   cannot throw, the process ends with the log line, never with corrupt data).
//
//   std::string error;
//   auto doc = eng::json::parse(body, &error);
//   if (!doc || !doc->IsObject()) return log::warning("bad answer: %s", error.c_str());
//   int rate = eng::json::getInt(*doc, "rate", 30);
//   if (const auto* list = eng::json::getArray(*doc, "apps"))
//       for (const auto& app : list->GetArray()) use(eng::json::getString(app, "name"));
#pragma once

#if defined(RAPIDJSON_RAPIDJSON_H_)
#error "include engine/services/json.h before (instead of) any rapidjson header"
#endif

#include <stdexcept>

namespace eng::json {
struct Misuse : std::logic_error {
    using std::logic_error::logic_error;
};
// Logs a failed RapidJSON assertion and throws Misuse.
[[noreturn]] void reportMisuse(const char* condition, const char* file, int line);
}  // namespace eng::json

#define RAPIDJSON_ASSERT(x) \
    (static_cast<bool>(x) ? static_cast<void>(0) : ::eng::json::reportMisuse(#x, __FILE__, __LINE__))
#define RAPIDJSON_PARSE_DEFAULT_FLAGS kParseIterativeFlag
#define RAPIDJSON_HAS_STDSTRING 1

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng::json {

using Document = rapidjson::Document;
using Value = rapidjson::Value;

struct Limits {
    size_t maxBytes = 16u << 20;
    int maxDepth = 64;              // arrays and objects inside one another
    bool validateEncoding = false;  // refuse text that is not UTF-8
};

// The parsed document, or nothing with the reason in *error
// ("Invalid value. (offset 3)", "nested deeper than 64 (offset 70)").
std::optional<Document> parse(std::string_view text, std::string* error = nullptr, const Limits& limits = {});

// Where text's arrays and objects first nest deeper than maxDepth, if they do
// (strings are skipped; the text need not be valid JSON).
std::optional<size_t> tooDeepAt(std::string_view text, int maxDepth);

// The member of that name when value is an object that has it, else nullptr.
const Value* find(const Value& object, std::string_view name);
const Value* getArray(const Value& object, std::string_view name);
const Value* getObject(const Value& object, std::string_view name);

std::string getString(const Value& object, std::string_view name, std::string_view fallback = {});
int getInt(const Value& object, std::string_view name, int fallback = 0);
int64_t getInt64(const Value& object, std::string_view name, int64_t fallback = 0);
double getDouble(const Value& object, std::string_view name, double fallback = 0);  // any number
bool getBool(const Value& object, std::string_view name, bool fallback = false);

// The same checks on a value itself (array elements).
std::string asString(const Value& value, std::string_view fallback = {});
int asInt(const Value& value, int fallback = 0);
int64_t asInt64(const Value& value, int64_t fallback = 0);
double asDouble(const Value& value, double fallback = 0);
bool asBool(const Value& value, bool fallback = false);

}  // namespace eng::json
