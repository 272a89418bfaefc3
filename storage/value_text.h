// The text form of a saved value: what is encrypted, and what an absent key's
// default is compared with. The forms are fixed by the save files already on
// players' phones:
//   string  the bytes unchanged       int     "42", "-1"
//   float   precision 7 ("0.5", "1e+10")   double  precision 16
//   bool    "1" or "0"
// The readers give the fallbacks of the saved state: an int that does not
// read is -1, a bool that does not read is true, a float or double 0.
#pragma once

#include <string>
#include <string_view>

namespace storage {

std::string textForm(std::string_view value);
std::string textForm(int value);
std::string textForm(float value);
std::string textForm(double value);
std::string textForm(bool value);

// Leading-number reads, like standard stream extraction: " 12" and "12abc" give 12.
int readInt(std::string_view text);
bool readBool(std::string_view text);
float readFloat(std::string_view text);
double readDouble(std::string_view text);

}  // namespace storage
