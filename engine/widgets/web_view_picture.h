// The picture of a web page as the web view stand-in takes it from the
// network: only PNG and JPEG, within caps on bytes and pixels that are checked
// from the picture's header before anything is decoded (a few kilobytes can
// otherwise ask the decoder for gigabytes), then decoded as the engine decodes
// its own pictures.
//
//   std::string problem;
//   eng::Texture* t = eng::decodeWebPicture(response.body, problem);  // autoreleased
//   if (!t) log::info("no picture: %s", problem.c_str());
//
// A picture that may take longer than a frame to decode (a full-screen one)
// is decoded on a worker thread instead, the texture made on the main thread:
//
//   eng::decodeWebPictureOffFrame(bytes, [](eng::Texture* t, const std::string& problem) { ... });
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Texture;

constexpr size_t kMaxWebPictureBytes = 4 * 1024 * 1024;
constexpr int kMaxWebPictureSide = 4096;
constexpr long kMaxWebPicturePixels = 2048L * 2048L;

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Width and height as a PNG or JPEG header gives them; nullopt when the bytes
// are neither, or the header is cut off before the size.
std::optional<PictureSize> readPictureSize(std::string_view bytes);

// Why the bytes are no picture to decode (over a cap, neither PNG nor JPEG),
// read from the header alone; empty when they may be decoded.
std::string checkWebPicture(std::string_view bytes);

// The decoded picture, or null with the reason in problem. Bytes that a
// picture still shown was decoded from give that same texture again.
Texture* decodeWebPicture(std::string_view bytes, std::string& problem);

// The same check and decoding on a worker thread; done runs on the main
// thread (through MainThreadQueue) with the texture (autoreleased), or null
// and the reason. Pictures are decoded one at a time, in the order given.
using WebPictureDone = std::function<void(Texture* texture, const std::string& problem)>;
void decodeWebPictureOffFrame(std::string bytes, WebPictureDone done);

// Blocks until every picture handed over so far is decoded and its done is
// posted to the main-thread queue (tests, and before shutting down).
void waitForWebPictures();

}  // namespace eng
