/*
 * Opens shared libraries by name and binds their functions to typed pointers, checking that a
 * failure leaves a null pointer and an error naming what was not found.
 */
#include "engine/base/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(SharedLibrary, BindsTheFunctionsOfALibraryOpenedByItsSoName) {
    eng::SharedLibrary c("libc.so.6");
    ASSERT_TRUE(c.isOpen()) << c.error();
    decltype(&std::strlen) length = nullptr;
    ASSERT_TRUE(c.bind(length, "strlen")) << c.error();
    EXPECT_EQ(length("heart"), 5u);
}

TEST(SharedLibrary, AMissingLibraryOrSymbolIsRefusedWithItsReason) {
    eng::SharedLibrary missing("libheartline-nowhere.so.9");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_NE(missing.error().find("libheartline-nowhere.so.9"), std::string::npos) << missing.error();
    // Starts non-null, so the null seen afterwards proves that a failed bind overwrites the
    // pointer instead of leaving a stale one.
    decltype(&std::strlen) length = &std::strlen;
    EXPECT_FALSE(missing.bind(length, "strlen"));
    EXPECT_EQ(length, nullptr);

    eng::SharedLibrary c("libc.so.6");
    EXPECT_FALSE(c.bind(length, "heartline_no_such_function"));
    EXPECT_EQ(length, nullptr);
    EXPECT_NE(c.error().find("heartline_no_such_function"), std::string::npos) << c.error();
}

}  // namespace
