// Drawing through the headless backend: sprites with opacity and tint, z-order,
// clipping and the screen capture, checked on the pixels of the written PNG.
// Here pictures are drawn at half size, through SDL; tinted_draw_test.cpp
// holds the renderer's own unscaled tinted path to SDL's pixels exactly.
#include "engine_fixture.h"

#include "engine/backend/backend.h"
#include "engine/base/log.h"
#include "engine/scene/capture.h"
#include "engine/scene/renderer.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "engine/services/file_utils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>
#include <unistd.h>

using namespace eng;

namespace {

struct Pixel {
    int r, g, b;
};

// Coordinates count from the top left corner and must lie inside the surface, as nothing checks
// them. Only the pixel's own bytes are copied into a zeroed value, so pictures of three bytes a
// pixel can be read as well as those of four. Alpha is dropped.
Pixel pixelAt(SDL_Surface* s, int x, int y) {
    Uint32 value = 0;
    std::memcpy(&value, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return {r, g, b};
}

// Two steps of tolerance a channel leave room for the rounding of blends. The position goes into
// the message, since several pixels are checked in one test.
void expectPixel(SDL_Surface* s, int x, int y, Pixel want) {
    Pixel got = pixelAt(s, x, y);
    EXPECT_NEAR(got.r, want.r, 2) << "at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, 2) << "at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, 2) << "at " << x << "," << y;
}

class RenderTest : public EngineTest {
protected:
    // The base class sets the director up for a 640 x 960 frame. The backend's own 200 x 300 then
    // has to replace it, so that the director's mapping fits the surface really drawn on: 200 /
    // 400 gives half a pixel per design unit.
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("engine_render_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        backend_ = createHeadlessBackend({200, 300});
        ASSERT_TRUE(backend_);
        director().setRenderer(&backend_->renderer());
        director().setFrameSize(backend_->frameSize());
        director().setDesignResolutionSize(400, 600, ResolutionPolicy::FixedWidth);  // two units a pixel
    }
    // The order matters. The director drops its scenes while the renderer still exists, then
    // forgets the renderer, and only then is the backend that owns it destroyed.
    void TearDown() override {
        EngineTest::TearDown();
        director().setRenderer(nullptr);
        backend_.reset();
        std::filesystem::remove_all(dir_);
    }
    // A white picture written as a PNG file, loaded the way the game loads pictures.
    std::string whitePng(int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        // The name is the same each time, so a second call writes over the first picture. A test
        // that needs several has to move each one away first.
        std::string path = (dir_ / "white.png").string();
        EXPECT_TRUE(savePng(s, path));
        SDL_FreeSurface(s);
        return path;
    }
    // Takes a capture through a whole frame and reads the file back. The caller frees the surface,
    // which is null if the file could not be loaded.
    SDL_Surface* shoot() {
        std::string path = (dir_ / "shot.png").string();
        bool ok = false;
        std::string written;
        // This only asks for the capture; the callback runs during the frame below. It refers to
        // locals of this function, so that frame must be run before returning.
        captureScreen([&](bool success, const std::string& p) { ok = success, written = p; }, path);
        frames(1);
        EXPECT_TRUE(ok);
        EXPECT_EQ(written, path);
        return IMG_Load(path.c_str());
    }

    std::filesystem::path dir_;
    // Owns the renderer that the director only points to.
    std::unique_ptr<Backend> backend_;
};

}  // namespace

TEST_F(RenderTest, SpritesDrawWithTintOpacityAndZOrder) {
    Scene* scene = runScene();
    std::string white = whitePng(40, 40);
    Sprite* red = Sprite::create(white);
    ASSERT_EQ(red->getContentSize(), Size(40, 40));
    red->setColor({255, 0, 0});
    red->setPosition(100, 100);  // 80..120 design units: pixels 40..60 across, 240..260 down
    scene->addChild(red, 2);
    Sprite* halfGreen = Sprite::create(white);
    // Spans 100 to 140 design units across, pixels 50 to 70, so it shares pixels 50 to 60 with the
    // red sprite.
    halfGreen->setColor({0, 255, 0});
    halfGreen->setPosition(120, 100);
    halfGreen->setOpacity(128);
    scene->addChild(halfGreen, 1);  // below the red one
    Node* fadedParent = Node::create();
    // Only the parent is faded; the blue sprite keeps its full opacity, so any dimming seen on it
    // has come down the tree.
    fadedParent->setOpacity(128);
    scene->addChild(fadedParent, 3);
    Sprite* blue = Sprite::create(white);
    blue->setColor({0, 0, 255});
    blue->setPosition(300, 500);
    blue->setScale(0.5f);
    fadedParent->addChild(blue);

    SDL_Surface* shot = shoot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 200);
    EXPECT_EQ(shot->h, 300);
    // The green sprite was added later but has the lower z-order, so insertion order alone would
    // fail here.
    expectPixel(shot, 50, 250, {255, 0, 0});  // red covers the green
    expectPixel(shot, 65, 250, {0, 128, 0});  // green (pixels 50..70) at half opacity over black
    // Design y 500 is 250 pixels up from the bottom, which is row 50 of the 300 counted from the
    // top.
    expectPixel(shot, 150, 50, {0, 0, 128});  // blue under a half-opaque parent
    // Unscaled, the sprite would reach from pixel 140 to 160 and cover this one.
    expectPixel(shot, 156, 50, {0, 0, 0});    // scaled to 20 units = pixels 145..155
    expectPixel(shot, 5, 5, {0, 0, 0});
    SDL_FreeSurface(shot);
}

TEST_F(RenderTest, AtOnePixelPerUnitTheHeadlessRendererBlendsTintsItself) {
    // Design and frame size are now equal, so the 40 pixel picture is drawn unscaled, which the
    // renderer's own blending needs.
    director().setDesignResolutionSize(200, 300, ResolutionPolicy::FixedWidth);
    Sprite* faded = Sprite::create(whitePng(40, 40));
    faded->setColor({255, 0, 0});
    faded->setOpacity(128);
    faded->setPosition(100, 150);
    runScene()->addChild(faded);
    SDL_Surface* shot = shoot();
    ASSERT_TRUE(shot);
    expectPixel(shot, 100, 150, {128, 0, 0});
    // The sprite covers pixels 80 to 120 across, so this one is just outside.
    expectPixel(shot, 121, 150, {0, 0, 0});
    SDL_FreeSurface(shot);
    // The pixels alone could not tell which path drew them; the counter shows that the renderer
    // blended this one draw itself.
    EXPECT_EQ(backend_->renderer().drawCounts().softwareBlends, 1u);
}

TEST_F(RenderTest, ClippingAndRectanglesFollowTheDesignMapping) {
    Renderer& r = backend_->renderer();
    // The renderer is driven directly here, with no director frame, so the test sets the mapping
    // and clears the target itself.
    r.setMapping(0.5f, {0, 0}, {200, 300});
    r.clear();
    // In design units from the bottom left: at half a pixel a unit it leaves columns 0 to 50 and
    // the bottom rows, 250 to 300.
    r.pushClip({0, 0, 100, 100});
    // The rectangle covers the whole design area, so whatever stays black was kept out by the
    // clip.
    r.fillRect(Affine::identity(), {0, 0, 400, 600}, {255, 255, 0, 255});
    r.popClip();
    SDL_Surface* pixels = r.readPixels();
    ASSERT_TRUE(pixels);
    expectPixel(pixels, 10, 290, {255, 255, 0});  // bottom-left corner, inside the clip
    expectPixel(pixels, 60, 290, {0, 0, 0});      // right of it
    expectPixel(pixels, 10, 240, {0, 0, 0});      // above it
    SDL_FreeSurface(pixels);
}

TEST_F(RenderTest, AMissingPictureGivesAnEmptySpriteAndOneLogLine) {
    log::setEchoToStderr(false);
    log::Capture capture;
    Sprite* sprite = Sprite::create("nowhere/missing_picture.png");
    log::setEchoToStderr(true);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_EQ(sprite->getTexture(), nullptr);
    // The failed load is reported once, and the line names the picture so that it can be found.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("nowhere/missing_picture.png"));
    runScene()->addChild(sprite);
    frames(1);  // drawing it is harmless
}

TEST_F(RenderTest, ChangingThePictureResizesTheSpriteAndTheCacheSharesTextures) {
    std::string white = whitePng(40, 40);
    Sprite* a = Sprite::create(white);
    Sprite* b = Sprite::create(white);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    std::string wide = (dir_ / "wide.png").string();
    // Left unfilled: only its size matters here.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(savePng(s, wide));
    SDL_FreeSurface(s);
    // The new texture goes to a alone, and its size follows the new picture from 40 x 40 to 30 x
    // 10.
    EXPECT_TRUE(a->setTexture(wide));
    EXPECT_EQ(a->getContentSize(), Size(30, 10));
    EXPECT_EQ(a->pictureName(), wide);
}

TEST_F(RenderTest, AShotHoldsTheFramesPixelsAndLeavesTheFrameAsItWas) {
    Scene* scene = runScene();
    const std::string white = whitePng(40, 40);
    const Color3B tints[] = {{250, 20, 5}, {5, 120, 240}};
    for (int i = 0; i < 2; ++i) {
        Sprite* sprite = Sprite::create(white);
        sprite->setColor(tints[i]);
        sprite->setOpacity(static_cast<uint8_t>(i ? 140 : 255));
        // The sprites stand at 110 and 140 and are 40 wide, so they overlap from 120 to 130. With
        // the second one translucent, the comparison covers plain, blended and overlapping pixels.
        sprite->setPosition(110.0f + 30.0f * static_cast<float>(i), 200);
        scene->addChild(sprite);
    }
    frames(1);
    // Brings a surface of any format to one pixel layout, so that two can be compared with ==. It
    // frees the surface it is given, which must not be used afterwards.
    auto argb = [](SDL_Surface* s) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        std::vector<Uint32> out;
        for (int y = 0; y < converted->h; ++y) {
            // Rows are copied one at a time because the pitch may be wider than the pixels of a
            // row.
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<Uint8*>(converted->pixels) + y * converted->pitch);
            out.insert(out.end(), row, row + converted->w);
        }
        SDL_FreeSurface(converted);
        SDL_FreeSurface(s);
        return out;
    };
    Renderer& renderer = backend_->renderer();
    const std::vector<Uint32> before = argb(renderer.readPixels());
    // This runs one more frame of an unchanged scene, so the shot and the target should both equal
    // what was read before.
    SDL_Surface* shot = shoot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(argb(shot), before);
    EXPECT_EQ(argb(renderer.readPixels()), before) << "the frame is put back in its own byte order";
}

TEST_F(RenderTest, CaptureWithoutARendererReportsFailure) {
    director().setRenderer(nullptr);
    // Both start at the opposite of what is expected, so a callback that is never called fails the
    // test too.
    bool called = false, ok = true;
    log::setEchoToStderr(false);
    captureScreen([&](bool success, const std::string&) { called = true, ok = success; }, (dir_ / "x.png").string());
    frames(1);
    log::setEchoToStderr(true);
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
}

TEST_F(RenderTest, APictureNameIsResolvedOnceUntilTheSearchPathsChange) {
    auto& files = FileUtils::instance();
    // The file utilities and the texture cache are shared by the whole process, so the paths are
    // put back at the end for the tests that follow.
    const std::vector<std::string> saved = files.searchPaths();
    // Makes the folder if needed and gives its path with a closing slash, as the picture's name is
    // appended to it directly.
    auto folder = [&](const std::string& name) {
        std::filesystem::create_directories(dir_ / name);
        return (dir_ / name).string() + "/";
    };
    auto pictureIn = [&](const std::string& name, int size) {
        // Moving the file away frees the name white.png for the next picture.
        std::filesystem::rename(whitePng(size, size), folder(name) + "pic.png");
    };
    // The folder searched first is still empty, so the name is found in the second one, with the
    // 40 pixel picture.
    files.setSearchPaths({folder("two"), folder("one")});
    pictureIn("one", 40);
    ASSERT_TRUE(TextureCache::instance().addImage("pic.png"));
    // A picture put in an earlier folder later is not looked for: the name is resolved.
    pictureIn("two", 20);
    // With the textures gone the picture has to be loaded again, so the 40 below shows that the
    // name's resolved path was kept.
    TextureCache::instance().removeAllTextures();
    Texture* cached = TextureCache::instance().addImage("pic.png");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->getPixelsWide(), 40);
    // The paths changed: looked up anew.
    files.setSearchPaths({folder("two")});
    // The cache was not emptied this time: the change of paths alone must lead to the 20 pixel
    // picture.
    Texture* again = TextureCache::instance().addImage("pic.png");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getPixelsWide(), 20);
    // A name not found is asked for again: the picture may come later.
    log::setEchoToStderr(false);
    EXPECT_FALSE(TextureCache::instance().addImage("late.png"));
    log::setEchoToStderr(true);
    std::filesystem::rename(whitePng(8, 8), folder("two") + "late.png");
    // The failed lookup just before must not have been remembered as an answer.
    EXPECT_TRUE(TextureCache::instance().addImage("late.png"));
    files.setSearchPaths(saved);
    TextureCache::instance().removeAllTextures();
}

namespace {

// The capture once wrote "<name>.tmp<PID>" with fopen, which followed a link planted under that name.
TEST_F(RenderTest, TheCaptureNeverWritesThroughAPlantedLink) {
    const std::filesystem::path outside = dir_ / "outside.txt";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the picture is saved.
    std::ofstream(outside) << "keep";
    const std::filesystem::path capture = dir_ / "capscreen.png";
    // The link bears the capture's name with ".tmp" and this process's id, and leads to the text
    // file.
    std::filesystem::create_symlink(outside, capture.string() + ".tmp" + std::to_string(::getpid()));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(savePng(s, capture.string()));
    SDL_FreeSurface(s);
    std::ifstream in(outside);
    // The text file is unchanged, so nothing was written through the link.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    // The save must still succeed with the link in place: the picture is there under its own name
    // and at its full size.
    SDL_Surface* back = IMG_Load(capture.string().c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 8);
    EXPECT_EQ(back->h, 6);
    SDL_FreeSurface(back);
}

}  // namespace
