// Screen capture: see capture.h.
#include "engine/scene/capture.h"

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/renderer.h"
#include "engine/services/file_utils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <unistd.h>

namespace eng {

// Saves surfaces as PNG files and queues a capture of the drawn frame. captureScreen settles the
// path at once, then leaves the rest to an after-draw task that looks up the renderer, reads its
// pixels, passes them to savePng and frees them. A null surface makes savePng return false, which
// becomes the failure the callback receives.
bool savePng(SDL_Surface* surface, const std::string& path) {
    if (!surface) return false;
    std::string temporary = path + ".tmp" + std::to_string(::getpid());
    if (IMG_SavePNG(surface, temporary.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void captureScreen(std::function<void(bool ok, const std::string& path)> done, const std::string& filename) {
    // The name is appended as it is, so a relative one needs writablePath() to end in a separator.
    std::string path =
        !filename.empty() && filename.front() == '/' ? filename : FileUtils::instance().writablePath() + filename;
    Director::instance().runAfterNextDraw([done = std::move(done), path] {
        Renderer* renderer = Director::instance().getRenderer();
        // Read in the byte order the PNG writer takes, which then makes no copy of its own.
        SDL_Surface* pixels = renderer ? renderer->readPixels(SDL_PIXELFORMAT_RGBA32) : nullptr;
        bool ok = savePng(pixels, path);
        if (pixels) SDL_FreeSurface(pixels);
        if (!ok) log::warning("Screen capture to %s failed", path.c_str());
        if (done) done(ok, path);
    });
}

}  // namespace eng
