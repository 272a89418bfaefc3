// The house-ad picture as it is checked and decoded off the frame: for any
// bytes, a picture that passes the header check is PNG or JPEG within the
// side and pixel caps, and a decoded one is exactly the size its header gave.
#include "engine/base/main_thread_queue.h"
#include "engine/base/ref.h"
#include "engine/scene/texture.h"
#include "engine/widgets/web_view_picture.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void decodeAndWait(const std::string& bytes, const eng::WebPictureDone& done) {
    eng::decodeWebPictureOffFrame(bytes, done);
    eng::waitForWebPictures();
    eng::MainThreadQueue::instance().drain();
    eng::AutoreleasePool::instance().clear();
}

}  // namespace

// SDL keeps each thread's error text in a buffer that grows to the longest
// message and lives as long as the thread: the worker's is no leak of an input.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string problem = eng::checkWebPicture(bytes);
    const auto header = eng::readPictureSize(bytes);
    if (problem.empty()) {
        if (!header || !(bytes.starts_with("\x89PNG") || bytes.starts_with("\xFF\xD8"))) std::abort();
        if (header->width <= 0 || header->height <= 0 || header->width > eng::kMaxWebPictureSide ||
            header->height > eng::kMaxWebPictureSide ||
            static_cast<long>(header->width) * header->height > eng::kMaxWebPicturePixels)
            std::abort();
    }
    bool called = false;
    decodeAndWait(bytes, [&](eng::Texture* texture, const std::string& why) {
        called = true;
        if (texture) {
            if (!problem.empty() || !why.empty()) std::abort();
            if (texture->getPixelsWide() != header->width || texture->getPixelsHigh() != header->height) std::abort();
        } else if (why.empty()) {
            std::abort();
        }
    });
    if (!called) std::abort();
    return 0;
}
