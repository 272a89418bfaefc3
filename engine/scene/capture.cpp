// Screen capture: see capture.h.
#include "engine/scene/capture.h"

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/renderer.h"
#include "engine/services/atomic_file.h"
#include "engine/services/file_utils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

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
        // Read in the byte order the PNG writer takes, which then makes no copy of its own.
        SDL_Surface* pixels = renderer ? renderer->readPixels(SDL_PIXELFORMAT_RGBA32) : nullptr;
        bool ok = savePng(pixels, path);
        if (pixels) SDL_FreeSurface(pixels);
        if (!ok) log::warning("Screen capture to %s failed", path.c_str());
        if (done) done(ok, path);
    });
}

}  // namespace eng
