// The settings file's text form: Android shared-preferences XML.
//
//   <?xml version='1.0' encoding='utf-8' standalone='yes' ?>
//   <map>
//       <string name="gender">M</string>
//       <int name="count" value="3" />
//       <boolean name="seen" value="true" />
//       <float name="volume" value="0.5" />
//       <double name="ratio" value="0.1" />
//   </map>
//
// Keys and string values may hold any bytes. XML cannot carry control
// characters, invalid UTF-8 or U+FFFE/U+FFFF, and parsers fold tabs and line
// breaks in attributes, so keys and string values are escaped before the
// usual XML escaping: every byte below 0x20, 0x7F, every byte that is not part
// of valid UTF-8 and the bytes of U+FFFE/U+FFFF become "\xHH" (two upper-case
// hex digits), and a backslash becomes "\\". Everything else, including any
// readable non-ASCII text, is written as it is. Reading undoes exactly these
// two forms; any other backslash is kept as it stands, so files written by
// other tools read back unchanged.
//
// Entries of the other shared-preferences types (<long>, <set>, <null>, or any
// element this store does not write) are kept as foreign entries: their text
// exactly as it stands in the file, written back byte for byte among the
// others in key order. A <float> or <double> that reads as nan or inf is
// left out (nothing the game or its tools write holds one).
#pragma once

#include "engine/services/settings_store.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng::settings_xml {

using Values = std::map<std::string, SettingsStore::Value, std::less<>>;
// Key -> the entry's element as the file holds it, from "<" to its end.
using Foreign = std::map<std::string, std::string, std::less<>>;

std::string escape(std::string_view bytes);
std::string unescape(std::string_view text);

std::string write(const Values& values, const Foreign& foreign = {});
// What read() found wrong: fatal when the text is not a settings file at all
// (values is then unspecified), else one line per entry it left out.
struct ReadProblems {
    std::string fatal;
    std::vector<std::string> dropped;
    bool whole() const { return fatal.empty() && dropped.empty(); }
};

// Fills values with every entry of the file's text that reads. A string value
// is all its text, however comments, CDATA sections or processing instructions
// split it; an entry whose text holds a reference to a character no file can
// carry (&#0;) is left out rather than cut short. Foreign entries go to
// foreign (dropped without one); a key read twice keeps its last entry.
ReadProblems read(std::string_view xml, Values& values, Foreign* foreign = nullptr);

}  // namespace eng::settings_xml
