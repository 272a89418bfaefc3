// Picture names as the manifest, the screens and the game's code write them:
// reading assets/manifest.jsonc, expanding its families, turning a name
// format ("talk_icon_%s_%02d.png") into a pattern, and collecting the
// picture literals of source files. Used by the picture-set tests.
//
//   PictureManifest m = PictureManifest::load(path);
//   m.pictures  -> every picture path with its size
//   expandFormat("a_%d.png", 1, 3) -> a_1.png a_2.png a_3.png
//   pictureLiterals(sourceText) -> the ".png"/".jpg" string literals
#pragma once

#include <map>
#include <regex>
#include <string>
#include <vector>

struct PictureSize {
    int width = 0;
    int height = 0;
};

struct PictureManifest {
    std::map<std::string, PictureSize> pictures;   // expanded path -> size
    std::vector<std::string> screenNames;          // expanded names the screens use
    std::vector<std::string> notPictures;          // picture-like literals that are no pictures
    std::map<std::string, std::string> fontLinks;  // font name -> system font file

    // Throws std::runtime_error with the reason when the file is unreadable or malformed.
    static PictureManifest load(const std::string& path);
};

// Every name a format stands for with the numbers first..last ("%d",
// "%02d", "0%d"); a name without a number format is returned as it is.
std::vector<std::string> expandFormat(const std::string& format, int first, int last);

// A pattern matching every name a printf-style name format can produce:
// "%d"/"%02d" digits, "%s" letters and digits.
std::regex formatPattern(const std::string& format);

// The string literals of C++ source text that name a picture (end in
// ".png" or ".jpg"), comments excluded, in order of appearance.
std::vector<std::string> pictureLiterals(const std::string& source);
