// `heartline save`: reads and writes the saved state from the command line,
// through the same DataManager the game uses.
//
//   heartline save [--data-dir DIR] [--config FILE] get KEY [--type T] [--default VALUE] [--plain]
//   heartline save [--data-dir DIR] [--config FILE] set KEY VALUE [--type T] [--plain]
//   heartline save [--data-dir DIR] [--config FILE] dump
//
// T is string (the default), int, bool, float or double; a bool is written
// true, false, 1 or 0. `get` prints what DataManager::loadData returns, alone
// on one line (a bool as true or false). `dump` prints every entry as
// KEY<TAB>VALUE, decrypted where it decrypts; other entries are marked
// "(plain) " or, for a catalogued encrypted key, "(undecryptable) ". In dump
// lines a backslash, tab, line feed or carriage return is written \\, \t, \n, \r.
// `get` and `dump` only read: a damaged file stays as it is, they print what
// they could read, name the damage on stderr and exit 3. `set` takes the data
// folder's lock (waiting a short while) and sets a damaged file aside as the game does.
// Exit status: 0 done, 1 the settings file could not be written (or the game is
// running), 2 usage error, 3 the file is damaged.
#pragma once

int runSaveTool(int argc, char** argv);
