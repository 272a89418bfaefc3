/*
 * Tests the JSON layer over RapidJSON: parsing under limits, and typed reads that give a fallback
 * instead of failing. Parsing returns a document or nothing, with an error text that says why and
 * where. The typed readers accept a wrong type or a missing member quietly, whereas calling
 * RapidJSON's own accessors wrongly throws and is logged. Text nested very deeply must parse
 * without using up the call stack.
 */
#include "engine/services/json.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>

namespace {

namespace json = eng::json;

TEST(Json, ParsesAndReadsTypedMembers) {
    auto doc = json::parse(R"({"rate": 30, "big": 5000000000, "ratio": 0.25, "on": true,
                              "name": "ハナ\u0000x", "apps": [{"id": "a"}, 7], "conf": {"k": 1}})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(json::getInt(*doc, "rate", -1), 30);
    // Five thousand million does not fit 32 bits; the next test reads the same number as an int
    // and gets the fallback.
    EXPECT_EQ(json::getInt64(*doc, "big"), 5000000000);
    EXPECT_EQ(json::getDouble(*doc, "ratio"), 0.25);
    EXPECT_EQ(json::getDouble(*doc, "rate"), 30.0);  // any number reads as a double
    EXPECT_TRUE(json::getBool(*doc, "on"));
    // The two kana take three bytes each, then come the NUL and the x: 8 bytes. Stopping at the
    // NUL would lose the last two.
    EXPECT_EQ(json::getString(*doc, "name"), std::string("ハナ\0x", 8));
    const json::Value* apps = json::getArray(*doc, "apps");
    ASSERT_NE(apps, nullptr);
    EXPECT_EQ(json::getString((*apps)[0], "id"), "a");
    // The as-readers convert a value itself, while the get-readers look up a member of an object
    // first.
    EXPECT_EQ(json::asInt((*apps)[1]), 7);
    EXPECT_EQ(json::getInt(*json::getObject(*doc, "conf"), "k"), 1);
}

TEST(Json, WrongTypesAndMissingMembersGiveTheFallbackWithoutAssertions) {
    eng::log::Capture capture;
    auto doc = json::parse(R"({"rate": "30", "ratio": null, "on": 1, "big": 5000000000, "list": {}, "n": 2.5})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(json::getInt(*doc, "rate", -1), -1);
    EXPECT_EQ(json::getInt(*doc, "big", -1), -1);  // does not fit an int
    // A fraction is not cut down to 2; a number that is no integer counts as the wrong type.
    EXPECT_EQ(json::getInt(*doc, "n", -1), -1);
    EXPECT_EQ(json::getDouble(*doc, "ratio", 9), 9);
    EXPECT_FALSE(json::getBool(*doc, "on", false));
    EXPECT_EQ(json::getString(*doc, "missing", "ERROR"), "ERROR");
    EXPECT_EQ(json::getArray(*doc, "list"), nullptr);
    EXPECT_EQ(json::getObject(*doc, "rate"), nullptr);
    // Member lookups on something that is not an object.
    auto array = json::parse("[1, 2]");
    ASSERT_TRUE(array);
    EXPECT_EQ(json::getInt(*array, "rate", 4), 4);
    EXPECT_EQ(json::getString((*array)[0], "x", "f"), "f");
    EXPECT_EQ(json::asString((*array)[0], "f"), "f");
    // Fallbacks are ordinary results, so none of these reads may write to the log.
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Json, MalformedTextGivesAnErrorText) {
    // Among these are text after a complete value and half of a surrogate pair, both of which a
    // lenient parser might let through.
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "{} trailing", "\"\\uD800\"", "nul"}) {
        std::string error;
        EXPECT_FALSE(json::parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_NE(error.find("offset"), std::string::npos) << error;
    }
}

TEST(Json, ParseStopsAtTheGivenLength) {
    const std::string text = "{\"a\":1}garbage";
    // The object is exactly 7 bytes long. A view has no closing NUL, so the parser must go by its
    // length and not run on into the rest.
    EXPECT_TRUE(json::parse(std::string_view(text).substr(0, 7)));
}

TEST(Json, DeepNestingDoesNotOverflowTheStack) {
    const size_t depth = 2'000'000;
    std::string deep = std::string(depth, '[') + std::string(depth, ']');
    // The text is 4,000,000 bytes, under the 8 MiB allowed here, and the depth limit is raised far
    // beyond 2,000,000. A parser that called itself for each bracket would overflow the stack.
    auto doc = json::parse(deep, nullptr, json::Limits{8u << 20, 1 << 30, false});
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->IsArray());
    // Also through RapidJSON's own entry point, as other code may call it.
    json::Document direct;
    direct.Parse(deep.c_str());
    EXPECT_FALSE(direct.HasParseError());
    std::string unbalanced = std::string(depth, '{');
    EXPECT_FALSE(json::parse(unbalanced));
}

TEST(Json, TextOverTheLimitsIsRefusedWithTheReason) {
    std::string error;
    // With 65 brackets the last opening one sits at offset 64 and is the first too many; 64 levels
    // pass below.
    EXPECT_FALSE(json::parse(std::string(65, '[') + std::string(65, ']'), &error));
    EXPECT_EQ(error, "nested deeper than 64 (offset 64)");
    // Brackets inside strings, escaped quotes included, are text.
    EXPECT_TRUE(json::parse("[\"\\\"" + std::string(100, '[') + "\"]", &error)) << error;
    EXPECT_TRUE(json::parse(std::string(64, '[') + std::string(64, ']')));
    // The text is 9 bytes against a limit of 8, so it is refused for its size.
    EXPECT_FALSE(json::parse("[1, 2, 3]", &error, json::Limits{8, 64, false}));
    EXPECT_EQ(error, "larger than 8 bytes (9)");
    // The last limit turns on the UTF-8 check: C3 must be followed by a byte from 80 to BF, and 28
    // is not. By default the same text is accepted.
    EXPECT_FALSE(json::parse("\"\xC3\x28\"", &error, json::Limits{64, 4, true}));
    EXPECT_TRUE(json::parse("\"\xC3\x28\""));
}

TEST(Json, DirectMisuseStopsBeforeTheBadReadAndIsLogged) {
    eng::log::Capture capture;
    auto doc = json::parse(R"([1, "two"])");
    ASSERT_TRUE(doc);
    // Three kinds of misuse: a member lookup on an array, a number read from a string and an index
    // past the end.
    EXPECT_THROW((void)doc->HasMember("a"), json::Misuse);
    EXPECT_THROW((void)(*doc)[1].GetInt(), json::Misuse);
    EXPECT_THROW((void)(*doc)[5], json::Misuse);
    EXPECT_TRUE(capture.contains("RapidJSON used wrongly"));
}

}  // namespace
