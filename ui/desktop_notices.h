// What the player is told, in a toast in the game's language, where the
// desktop cannot do what a phone would: a link, a mail, a share or the store
// that no program opened, and the picture a share saved (with its path). The
// device's opener and the Java side report; install once at start.
//
//   installDesktopNotices();
//   showOpenFailure("mailto");   // "没有可用的邮件程序"
#pragma once

#include <string>

void installDesktopNotices();

// The toast for a URL of this scheme that no program opened.
void showOpenFailure(const std::string& scheme);
// The toast for a share written to its file, naming its picture.
void showSharedPicture(const std::string& picturePath);
