// Control of the recording Java double (java/recording): what it returns,
// which method throws, the calls it saw, and native callbacks fired from Java.
//
//   recording::reset();
//   recording::willReturn("getPackageName", "com.example");
//   CommonFunction::getInstance()->getPackageName();
//   EXPECT_THAT(recording::takeCalls(), ElementsAre("getPackageName()"));
#pragma once

#include <string>
#include <vector>

namespace recording {

void reset();
// Lines "name(arguments)", strings quoted, non-ASCII as {U+XXXX}.
std::vector<std::string> takeCalls();
void willReturn(const std::string& method, const std::string& result);
void willThrow(const std::string& method);
// Calls the native method named callback from Java, on a new Java thread
// (waiting for it to end) or on the calling thread.
void fire(const std::string& callback, bool onNewThread, const std::string& a = "", const std::string& b = "");

}  // namespace recording
