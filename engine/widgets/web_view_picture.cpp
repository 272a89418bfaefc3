// Checked decoding of a page's picture: see web_view_picture.h.
#include "engine/widgets/web_view_picture.h"

#include "engine/base/main_thread_queue.h"
#include "engine/base/ref.h"
#include "engine/scene/texture.h"

#include <SDL_image.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace eng {

namespace {

uint32_t bigEndian(std::string_view bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

std::optional<PictureSize> pngSize(std::string_view bytes) {
    // Signature, then the IHDR chunk: length, type, width, height.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    uint32_t w = bigEndian(bytes, 16, 4), h = bigEndian(bytes, 20, 4);
    if (w > INT32_MAX || h > INT32_MAX) return std::nullopt;
    return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

// Walks the segments up to the first frame header (SOF0 to SOF15; C4, C8 and
// CC are other tables with the same high bits).
std::optional<PictureSize> jpegSize(std::string_view bytes) {
    size_t at = 2;
    while (at + 1 < bytes.size()) {
        if (static_cast<uint8_t>(bytes[at]) != 0xFF) return std::nullopt;
        uint8_t marker = static_cast<uint8_t>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA || at + 2 > bytes.size()) return std::nullopt;
        uint32_t length = bigEndian(bytes, at, 2);
        if (length < 2) return std::nullopt;
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 7 > bytes.size()) return std::nullopt;
            return PictureSize{static_cast<int>(bigEndian(bytes, at + 5, 2)),
                               static_cast<int>(bigEndian(bytes, at + 3, 2))};
        }
        at += length;
    }
    return std::nullopt;
}

struct Job {
    std::string bytes;
    WebPictureDone done;
};

// Decodes on its own thread; the pixels go to the main thread as a surface,
// where the texture (tied to the autorelease pool and the renderers) is made.
class PictureWorker {
public:
    static PictureWorker& instance() {
        static PictureWorker worker;
        return worker;
    }

    void add(Job job) {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        jobs_.push_back(std::move(job));
        ++unfinished_;
        wake_.notify_all();
    }

    void waitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return unfinished_ == 0; });
    }

    ~PictureWorker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            wake_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
    }

private:
    PictureWorker() {
        // Built before this object, so it outlives the worker's last post.
        MainThreadQueue::instance();
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            std::string problem;
            SDL_Surface* pixels = decode(job.bytes, problem);
            MainThreadQueue::instance().post([pixels, problem, done = std::move(job.done)] {
                Texture* texture = pixels ? Texture::createFromSurface(pixels) : nullptr;
                SDL_FreeSurface(pixels);
                done(texture, texture || !problem.empty() ? problem : "cannot be decoded");
            });
            std::lock_guard lock(mutex_);
            if (--unfinished_ == 0) idle_.notify_all();
        }
    }

    static SDL_Surface* decode(const std::string& bytes, std::string& problem) {
        problem = checkWebPicture(bytes);
        if (!problem.empty()) return nullptr;
        const PictureSize size = *readPictureSize(bytes);
        // The header named the format: no other decoder gets to read the bytes.
        const char* type = bytes.starts_with("\x89PNG") ? "PNG" : "JPG";
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* decoded = rw ? IMG_LoadTyped_RW(rw, 1, type) : nullptr;
        if (!decoded) {
            problem = "cannot be decoded";
            return nullptr;
        }
        if (decoded->w != size.width || decoded->h != size.height) {
            SDL_FreeSurface(decoded);
            problem = "decoded size differs from its header";
            return nullptr;
        }
        return decoded;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    size_t unfinished_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

std::optional<PictureSize> readPictureSize(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return pngSize(bytes);
    if (bytes.starts_with("\xFF\xD8")) return jpegSize(bytes);
    return std::nullopt;
}

std::string checkWebPicture(std::string_view bytes) {
    if (bytes.size() > kMaxWebPictureBytes) return "larger than " + std::to_string(kMaxWebPictureBytes) + " bytes";
    std::optional<PictureSize> size = readPictureSize(bytes);
    if (!size) return "not a PNG or JPEG picture";
    if (size->width <= 0 || size->height <= 0 || size->width > kMaxWebPictureSide ||
        size->height > kMaxWebPictureSide || static_cast<long>(size->width) * size->height > kMaxWebPicturePixels)
        return std::to_string(size->width) + " x " + std::to_string(size->height) + " pixels is over the cap";
    return {};
}

namespace {

// Pictures decoded from the same bytes are the same pixels: every web view
// showing one (each ad row of a list asks for the row's picture on its own)
// draws the first decoded one, held once. Only pictures someone still shows
// are kept; the rest go at the next look-up.
class SharedWebPictures {
public:
    Texture* find(std::string_view bytes) {
        std::erase_if(shown_, [](const Entry& entry) { return entry.texture->referenceCount() == 1; });
        for (const Entry& entry : shown_)
            if (entry.bytes == bytes) return entry.texture.get();
        return nullptr;
    }
    void add(std::string_view bytes, Texture* texture) { shown_.push_back({std::string(bytes), RefPtr(texture)}); }

private:
    struct Entry {
        std::string bytes;
        RefPtr<Texture> texture;
    };
    std::vector<Entry> shown_;
};

SharedWebPictures& sharedWebPictures() {
    static auto* pictures = new SharedWebPictures();
    return *pictures;
}

}  // namespace

Texture* decodeWebPicture(std::string_view bytes, std::string& problem) {
    problem = checkWebPicture(bytes);
    if (!problem.empty()) return nullptr;
    if (Texture* shown = sharedWebPictures().find(bytes)) return shown;
    std::optional<PictureSize> size = readPictureSize(bytes);
    Texture* texture = Texture::createFromData(bytes.data(), bytes.size());
    if (!texture) {
        problem = "cannot be decoded";
        return nullptr;
    }
    // The header may lie about the size; what was decoded is what counts.
    if (texture->getPixelsWide() != size->width || texture->getPixelsHigh() != size->height) {
        problem = "decoded size differs from its header";
        return nullptr;
    }
    sharedWebPictures().add(bytes, texture);
    return texture;
}

void decodeWebPictureOffFrame(std::string bytes, WebPictureDone done) {
    PictureWorker::instance().add({std::move(bytes), std::move(done)});
}

void waitForWebPictures() { PictureWorker::instance().waitIdle(); }

}  // namespace eng
