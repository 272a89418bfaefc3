// Screen capture of the running scene to a PNG file.
//
//   eng::captureScreen([](bool ok, const std::string& path) { ... }, "capscreen.png");
//
// A relative file name is put in the writable directory. The picture is read
// right after the next frame is drawn, and the callback runs then, on the main
// thread. Without a renderer the callback reports failure.
#pragma once

#include <functional>
#include <string>

struct SDL_Surface;

namespace eng {

void captureScreen(std::function<void(bool ok, const std::string& path)> done, const std::string& filename);

// Writes a surface as PNG through atomic_file (an exclusive temporary file and a rename): a reader never
// sees half a file, and a link planted under the temporary name is never followed.
bool savePng(SDL_Surface* surface, const std::string& path);

}  // namespace eng
