// Screenshot comparison: see screen_compare.h.
#include "engine/driver/screen_compare.h"

#include "engine/scene/capture.h"
#include "engine/services/file_utils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace eng {

namespace {

// Two PNG files are loaded into surfaces of one pixel format, compared pixel by pixel, and judged
// by how many pixels differ and how far the worst one is off. The loader hands back either a
// surface or null with a reason, and the comparison stops at the first reason, leaving matches
// false. The difference picture is painted during the same pass but saved only when the comparison
// fails and a path was given. The one-line description works from the finished result alone, and
// needs the tolerance that was used for it.
constexpr int kMaxSide = 4096;
constexpr uintmax_t kMaxFileBytes = 64u << 20;

struct FreeSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// The first byte weighs most: 00 00 02 80 gives 2 * 256 + 128 = 640. Without the unsigned cast, a
// byte of 0x80 or more could turn negative and spoil the higher bits.
uint32_t bigEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The picture as RGBA bytes, or nothing with the reason in error. The size
// in the header is checked before anything is decoded.
Surface loadPicture(const std::string& path, std::string& error) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path + ": " + ec.message();
        return nullptr;
    }
    // The size is asked of the file system first, so that a huge file is refused before it is read
    // into memory.
    if (size > kMaxFileBytes) {
        error = path + " is larger than 64 MiB";
        return nullptr;
    }
    std::string reason;
    std::optional<std::string> bytes = readWholeFile(path, &reason);
    if (!bytes) {
        error = "cannot read " + path + ": " + reason;
        return nullptr;
    }
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    // The length test must come first: the tests and reads after it reach up to byte 23, the last
    // byte of the height.
    if (bytes->size() < 24 || bytes->compare(0, 8, kSignature) != 0 || bytes->compare(12, 4, "IHDR") != 0) {
        error = path + " is not a PNG picture";
        return nullptr;
    }
    const uint32_t width = bigEndian32(*bytes, 16), height = bigEndian32(*bytes, 20);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        error = path + " is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; a screen is 1 to 4096 a side";
        return nullptr;
    }
    // The stream reads straight from bytes without copying, so bytes must stay alive until
    // decoding is done. The PNG loader leaves the stream open, hence the close below.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    Surface decoded(stream ? IMG_LoadPNG_RW(stream) : nullptr);
    if (stream) SDL_RWclose(stream);
    // PNG files may hold palettes, greys or no alpha. Converting them all to RGBA32 gives four
    // bytes a pixel in a fixed order, which pixelAt and the channel loop count on.
    Surface rgba(decoded ? SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
    if (!rgba) error = path + " is not a readable PNG picture: " + SDL_GetError();
    return rgba;
}

// Rows are pitch bytes apart, which may be more than width * 4. Nothing checks x and y here; the
// caller keeps them inside the surface.
const uint8_t* pixelAt(const SDL_Surface& surface, int x, int y) {
    return static_cast<const uint8_t*>(surface.pixels) + static_cast<ptrdiff_t>(y) * surface.pitch + x * 4;
}

}  // namespace

ScreenComparison compareScreenFiles(const std::string& reference, const std::string& shot, const std::string& diffPath,
                                    const ScreenTolerance& tolerance) {
    ScreenComparison result;
    Surface want = loadPicture(reference, result.error);
    if (!want) return result;
    Surface got = loadPicture(shot, result.error);
    if (!got) return result;
    // One loop indexes both pictures with the same x and y, so the sizes must be equal before it
    // starts.
    if (want->w != got->w || want->h != got->h) {
        result.error = shot + " is " + std::to_string(got->w) + " x " + std::to_string(got->h) + " pixels, " +
                       reference + " " + std::to_string(want->w) + " x " + std::to_string(want->h);
        return result;
    }
    result.width = got->w;
    result.height = got->h;
    Surface diff(SDL_CreateRGBSurfaceWithFormat(0, got->w, got->h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!diff) {
        result.error = std::string("no memory for the difference picture: ") + SDL_GetError();
        return result;
    }
    for (int y = 0; y < got->h; ++y) {
        for (int x = 0; x < got->w; ++x) {
            const uint8_t* a = pixelAt(*want, x, y);
            const uint8_t* b = pixelAt(*got, x, y);
            int off = 0;
            // A pixel is as far off as its worst channel, not the sum: differences of 3, 0, 7 and
            // 0 give 7.
            for (int c = 0; c < 4; ++c) off = std::max(off, std::abs(int(a[c]) - int(b[c])));
            result.largest = std::max(result.largest, off);
            uint8_t* out = const_cast<uint8_t*>(pixelAt(*diff, x, y));
            if (off > tolerance.channel) {
                ++result.differing;
                // With the default tolerance, a pixel 8 off counts as the same, 20 off is painted
                // yellow and 70 off red.
                const bool far = off > tolerance.far;
                out[0] = 255, out[1] = far ? 0 : 255, out[2] = 0, out[3] = 255;
            } else {
                // The weights add up to 256, so a shift by 8 would keep full brightness. Shifting
                // by 10 leaves a quarter of it, white becoming 63, and the marked pixels stand
                // out.
                const auto grey = static_cast<uint8_t>((b[0] * 77 + b[1] * 150 + b[2] * 29) >> 10);
                out[0] = out[1] = out[2] = grey, out[3] = 255;
            }
        }
    }
    // With the default share, 640 x 1386 pixels allow 887.04, so 887 differing pixels pass and 888
    // fail.
    const double allowed = tolerance.share * static_cast<double>(result.width) * result.height;
    result.matches = static_cast<double>(result.differing) <= allowed && result.largest <= tolerance.far;
    if (!result.matches && !diffPath.empty()) result.diffWritten = savePng(diff.get(), diffPath);
    return result;
}

std::string describeDifference(const ScreenComparison& c, const ScreenTolerance& tolerance) {
    // Widened before multiplying, so the product cannot overflow an int. It is 0 for a result that
    // never got its sizes, which the percentage below guards against.
    const int64_t pixels = static_cast<int64_t>(c.width) * c.height;
    char line[200];
    std::snprintf(line, sizeof line,
                  "%" PRId64 " of %" PRId64
                  " pixels (%.3f%%, %.3f%% allowed) differ by more than %d levels, the "
                  "largest by %d (%d allowed)",
                  c.differing, pixels,
                  pixels ? 100.0 * static_cast<double>(c.differing) / static_cast<double>(pixels) : 0.0,
                  100.0 * tolerance.share, tolerance.channel, c.largest, tolerance.far);
    return line;
}

}  // namespace eng
