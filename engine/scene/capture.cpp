// Screen capture: see capture.h.
#include "engine/scene/capture.h"

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/renderer.h"
#include "engine/services/atomic_file.h"
#include "engine/services/file_utils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>
#include <utility>

namespace eng {

namespace {

// An SDL stream that appends what is written to a string, so the PNG is built in memory and reaches the disk
// through the same exclusive temporary file as every other file the game writes.
size_t appendToString(SDL_RWops* stream, const void* bytes, size_t size, size_t count) {
    static_cast<std::string*>(stream->hidden.unknown.data1)->append(static_cast<const char*>(bytes), size * count);
    return count;
}

int closeStream(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

// Red and blue trade places in each pixel of the top-left w x h of the
// surface: ARGB8888 becomes the byte order the PNG writer takes, and back.
void swapRedAndBlue(SDL_Surface* surface, int w, int h) {
    auto* row = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < h; ++y, row += surface->pitch)
        for (int x = 0; x < w; ++x) std::swap(row[4 * x], row[4 * x + 2]);
}

// The frame written from the target's own pixels, put in the writer's order
// and back where they lie: a screen-sized copy (3.5 MB) is not made beside
// them. False when the target is no such frame.
bool saveFrameInPlace(const Renderer& renderer, const std::string& path, bool& ok) {
    SDL_Surface* target = renderer.unscaledTarget();
    if (!target || target->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        SDL_PIXELFORMAT_RGBA32 != SDL_PIXELFORMAT_ABGR8888 || SDL_MUSTLOCK(target))
        return false;
    const int w = static_cast<int>(renderer.framePixels().width), h = static_cast<int>(renderer.framePixels().height);
    SDL_Surface* view =
        SDL_CreateRGBSurfaceWithFormatFrom(target->pixels, w, h, 32, target->pitch, SDL_PIXELFORMAT_RGBA32);
    if (!view) return false;
    swapRedAndBlue(target, w, h);
    ok = savePng(view, path);
    swapRedAndBlue(target, w, h);
    SDL_FreeSurface(view);
    return true;
}

}  // namespace

bool savePng(SDL_Surface* surface, const std::string& path) {
    if (!surface) return false;
    std::string png;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return false;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->write = appendToString;
    stream->close = closeStream;
    stream->hidden.unknown.data1 = &png;
    if (IMG_SavePNG_RW(surface, stream, 1) != 0) return false;
    return atomic_file::replace(path, png);
}

void captureScreen(std::function<void(bool ok, const std::string& path)> done, const std::string& filename) {
    std::string path =
        !filename.empty() && filename.front() == '/' ? filename : FileUtils::instance().writablePath() + filename;
    Director::instance().runAfterNextDraw([done = std::move(done), path] {
        Renderer* renderer = Director::instance().getRenderer();
        bool ok = false;
        if (!renderer || !saveFrameInPlace(*renderer, path, ok)) {
            // Read in the byte order the PNG writer takes, which then makes no copy of its own.
            SDL_Surface* pixels = renderer ? renderer->readPixels(SDL_PIXELFORMAT_RGBA32) : nullptr;
            ok = savePng(pixels, path);
            if (pixels) SDL_FreeSurface(pixels);
        }
        if (!ok) log::warning("Screen capture to %s failed", path.c_str());
        if (done) done(ok, path);
    });
}

}  // namespace eng
