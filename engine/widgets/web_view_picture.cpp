// Checked decoding of a page's picture: see web_view_picture.h.
#include "engine/widgets/web_view_picture.h"

#include "engine/scene/texture.h"

#include <cstdint>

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

}  // namespace

std::optional<PictureSize> readPictureSize(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return pngSize(bytes);
    if (bytes.starts_with("\xFF\xD8")) return jpegSize(bytes);
    return std::nullopt;
}

Texture* decodeWebPicture(std::string_view bytes, std::string& problem) {
    if (bytes.size() > kMaxWebPictureBytes) {
        problem = "larger than " + std::to_string(kMaxWebPictureBytes) + " bytes";
        return nullptr;
    }
    std::optional<PictureSize> size = readPictureSize(bytes);
    if (!size) {
        problem = "not a PNG or JPEG picture";
        return nullptr;
    }
    if (size->width <= 0 || size->height <= 0 || size->width > kMaxWebPictureSide ||
        size->height > kMaxWebPictureSide || static_cast<long>(size->width) * size->height > kMaxWebPicturePixels) {
        problem = std::to_string(size->width) + " x " + std::to_string(size->height) + " pixels is over the cap";
        return nullptr;
    }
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
    return texture;
}

}  // namespace eng
