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
    eng::decodeWebPictureOffFrame(bytes, [&](eng::Texture* texture, const std::string& why) {
        called = true;
        if (texture) {
            if (!problem.empty() || !why.empty()) std::abort();
            if (texture->getPixelsWide() != header->width || texture->getPixelsHigh() != header->height) std::abort();
        } else if (why.empty()) {
            std::abort();
        }
    });
    eng::waitForWebPictures();
    eng::MainThreadQueue::instance().drain();
    eng::AutoreleasePool::instance().clear();
    if (!called) std::abort();
    return 0;
}
