// What the engine knows of this game, told to it once at start: the program's
// name in its messages, the window title, the data folder under the XDG data
// home, the data folder's lock file and the fonts the screens name.
//
//   int main(int argc, char** argv) { registerGameIdentity(); ... }
#pragma once

void registerGameIdentity();
