// What keeps the pictures in memory small: a picture decodes without a
// second copy where it can; a software renderer's texture
// holds the picture's pixels instead of a second copy, and the pixels stay
// when that renderer goes; the cache lets go of pictures nobody draws beyond
// a small budget, the least recently asked-for first.
#include "engine_fixture.h"

#include "engine/backend/backend.h"
#include "engine/scene/capture.h"
#include "engine/scene/renderer.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "engine/services/file_utils.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

using namespace eng;

namespace {

class TextureMemoryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("engine_texture_memory_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        savedPaths_ = FileUtils::instance().searchPaths();
        FileUtils::instance().addSearchPath(dir_.string(), true);
        TextureCache::instance().removeAllTextures();
    }
    void TearDown() override {
        EngineTest::TearDown();
        director().setRenderer(nullptr);
        TextureCache::instance().removeAllTextures();
        FileUtils::instance().setSearchPaths(savedPaths_);
        std::filesystem::remove_all(dir_);
    }
    // A square picture file of that side whose pixels all differ; returns its name.
    std::string picture(const std::string& name, int side) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    0xFF000000u | static_cast<Uint32>(x * 7 + y * 13) % 0xFFFFFFu;
        EXPECT_TRUE(savePng(s, (dir_ / name).string()));
        SDL_FreeSurface(s);
        return name;
    }
    static std::vector<Uint32> pixelsOf(SDL_Surface* s) {
        std::vector<Uint32> out;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            out.insert(out.end(), row, row + s->w);
        }
        return out;
    }

    std::filesystem::path dir_;
    std::vector<std::string> savedPaths_;
};

}  // namespace

TEST_F(TextureMemoryTest, ASoftwareRenderersTextureHoldsThePixelsWhichOutliveIt) {
    Texture* texture = TextureCache::instance().addImage(picture("grid.png", 16));
    ASSERT_NE(texture, nullptr);
    const std::vector<Uint32> loaded = pixelsOf(texture->surface());
    auto drawOn = [&](Backend& backend) {
        director().setRenderer(&backend.renderer());
        director().setFrameSize(backend.frameSize());
        director().setDesignResolutionSize(16, 16, ResolutionPolicy::FixedWidth);
        Scene* scene = runScene();
        Sprite* sprite = Sprite::create("grid.png");
        sprite->setAnchorPoint({0, 0});
        scene->addChild(sprite);
        frames(1);
        SDL_Surface* shown = backend.renderer().readPixels();
        std::vector<Uint32> drawn = pixelsOf(shown);
        SDL_FreeSurface(shown);
        return drawn;
    };
    {
        std::unique_ptr<Backend> first = createHeadlessBackend({16, 16});
        ASSERT_TRUE(first && first->renderer().isSoftware());
        EXPECT_EQ(drawOn(*first), loaded);
        // One copy: the picture's surface is the texture's.
        SDL_Texture* copy = texture->sdlTexture(first->renderer());
        void* pixels = nullptr;
        int pitch = 0;
        ASSERT_EQ(SDL_LockTexture(copy, nullptr, &pixels, &pitch), 0);
        SDL_UnlockTexture(copy);
        EXPECT_EQ(pixels, texture->surface()->pixels);
        director().reset();
        director().setRenderer(nullptr);
    }
    ASSERT_NE(texture->surface(), nullptr);
    EXPECT_EQ(pixelsOf(texture->surface()), loaded) << "the renderer went, its pixels were taken back";
    std::unique_ptr<Backend> second = createHeadlessBackend({16, 16});
    EXPECT_EQ(drawOn(*second), loaded);
}

// A PNG with alpha decodes with red and blue in the other order and is
// reordered where it lies; one without alpha is converted: both must give
// the very pixels written, transparent ones' colours included.
TEST_F(TextureMemoryTest, PicturesDecodeToThePixelsWrittenWhateverTheirChannels) {
    struct Case {
        const char* name;
        Uint32 fileFormat;
        Uint32 alphaOf;  // alpha of pixel i: (i * alphaOf) & 0xFF, or opaque when 0
    };
    const Case cases[] = {
        {"alpha.png", SDL_PIXELFORMAT_ARGB8888, 37},
        {"alpha_abgr.png", SDL_PIXELFORMAT_ABGR8888, 11},
        {"opaque_rgb.png", SDL_PIXELFORMAT_RGB24, 0},
    };
    const int w = 23, h = 17;  // rows that are no multiple of a SIMD width
    for (const Case& c : cases) {
        std::vector<Uint32> wanted;
        for (int i = 0; i < w * h; ++i) {
            const Uint32 alpha = c.alphaOf ? (static_cast<Uint32>(i) * c.alphaOf) & 0xFFu : 0xFFu;
            wanted.push_back(alpha << 24 | (static_cast<Uint32>(i) * 2654435761u & 0xFFFFFFu));
        }
        SDL_Surface* argb =
            SDL_CreateRGBSurfaceWithFormatFrom(wanted.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(argb, nullptr);
        SDL_Surface* file = SDL_ConvertSurfaceFormat(argb, c.fileFormat, 0);
        SDL_FreeSurface(argb);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(savePng(file, (dir_ / c.name).string()));
        SDL_FreeSurface(file);

        Texture* texture = TextureCache::instance().addImage(c.name);
        ASSERT_NE(texture, nullptr) << c.name;
        ASSERT_EQ(texture->surface()->format->format, SDL_PIXELFORMAT_ARGB8888) << c.name;
        EXPECT_EQ(pixelsOf(texture->surface()), wanted) << c.name;
        EXPECT_EQ(texture->isOpaque(), c.alphaOf == 0) << c.name;
    }
}

TEST_F(TextureMemoryTest, PicturesNobodyDrawsAreLetGoBeyondTheBudgetOldestFirst) {
    // Each just under a quarter of the budget: five unused are one too many.
    const int side = 362;
    static_assert(TextureCache::kUnusedBudgetBytes == 2u << 20);
    TextureCache& cache = TextureCache::instance();
    Scene* scene = runScene();
    Sprite* held = Sprite::create(picture("held.png", side));
    scene->addChild(held);
    std::vector<uint64_t> serials;
    for (int i = 0; i < 5; ++i)
        serials.push_back(cache.addImage(picture("p" + std::to_string(i) + ".png", side))->serial());
    cache.addImage("p0.png");  // asked again: now p1 is the oldest
    frames(1);
    EXPECT_EQ(cache.size(), 5u) << "held.png and four unused";
    EXPECT_EQ(cache.addImage("p0.png")->serial(), serials[0]);
    EXPECT_EQ(cache.addImage("held.png"), held->getTexture());
    EXPECT_NE(cache.addImage("p1.png")->serial(), serials[1]) << "dropped, and loaded again";
    frames(1);  // which lets p2 go
    EXPECT_EQ(cache.size(), 5u);
    // Nothing loaded since: no trim, unless asked.
    held->removeFromParent();
    frames(1);
    EXPECT_EQ(cache.size(), 5u);
    cache.trimUnused(true);
    EXPECT_EQ(cache.size(), 4u);
}

TEST_F(TextureMemoryTest, PicturesNobodyDrawsMakeRoomBeforeTheNextNewOneIsDecoded) {
    TextureCache& cache = TextureCache::instance();
    const std::string wall = picture("wall.png", 800);  // 2.4 MB: over the budget alone
    static_assert(800 * 800 * 4 > TextureCache::kUnusedBudgetBytes);
    Scene* scene = runScene();
    auto showThenClose = [&] {
        Sprite* sprite = Sprite::create(wall);
        scene->addChild(sprite);
        frames(1);
        sprite->removeFromParent();
        frames(1);  // nothing loaded: kept
        return cache.addImage(wall)->serial();
    };
    const uint64_t first = showThenClose();
    frames(1);
    cache.addImage(picture("icon.png", 8));
    EXPECT_NE(cache.addImage(wall)->serial(), first) << "let go before the icon was decoded";
    // One asked for in this frame may be in its caller's hands, not yet held.
    const uint64_t second = showThenClose();
    Texture* asked = cache.addImage(wall);
    cache.addImage(picture("icon2.png", 8));
    EXPECT_EQ(asked->serial(), second);
    EXPECT_EQ(cache.addImage(wall), asked);
}

namespace {

// Draws a picture as sprites drew every picture before any was shrunk: from
// its full-size pixels, whatever the size drawn.
class FullSizePicture : public Node {
public:
    static FullSizePicture* create(Texture* picture) {
        auto* node = new FullSizePicture();
        node->picture_ = RefPtr<Texture>(picture);
        node->setContentSize(picture->getContentSize());
        node->setAnchorPoint({0.5f, 0.5f});
        return autoreleased(node);
    }
    void draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) override {
        const Rect whole({0, 0}, picture_->getContentSize());
        renderer.drawTexture(*picture_, whole, world, Rect({0, 0}, getContentSize()), getColor(), displayedOpacity,
                             flipX, false);
    }
    bool flipX = false;

private:
    RefPtr<Texture> picture_;
};

// A frame of 320 x 480 and pictures larger than it.
class ShrunkPictureTest : public TextureMemoryTest {
protected:
    void SetUp() override {
        TextureMemoryTest::SetUp();
        backend_ = createHeadlessBackend({320, 480});
        director().setRenderer(&backend_->renderer());
        director().setFrameSize(backend_->frameSize());
        director().setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
        scene_ = runScene();
    }
    void TearDown() override {
        scene_->removeAllChildren();
        frames(1);
        TextureMemoryTest::TearDown();
        backend_.reset();
    }
    // A w x h picture file with no two neighbours alike; translucent ones fade left to right.
    std::string largePicture(const std::string& name, int w, int h, bool translucent) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Uint32 alpha = translucent ? static_cast<Uint32>(40 + x * 215 / w) : 0xFFu;
                const int rgb =
                    ((x * 5 + (y & 7) * 31) & 0xFF) << 16 | ((y * 3 + (x & 3) * 50) & 0xFF) << 8 | ((x ^ y) & 0xFF);
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = alpha << 24 | static_cast<Uint32>(rgb);
            }
        EXPECT_TRUE(savePng(s, (dir_ / name).string()));
        SDL_FreeSurface(s);
        return name;
    }
    // The frame with only these nodes on it.
    std::vector<Uint32> drawn(std::initializer_list<Node*> nodes) {
        scene_->removeAllChildren();
        for (Node* node : nodes) scene_->addChild(node);
        frames(1);
        SDL_Surface* shown = backend_->renderer().readPixels();
        std::vector<Uint32> pixels = pixelsOf(shown);
        SDL_FreeSurface(shown);
        return pixels;
    }
    static void place(Node* node, float scale, Vec2 at, uint8_t opacity, Color3B tint) {
        node->setScale(scale);
        node->setPosition(at);
        node->setOpacity(opacity);
        node->setColor(tint);
    }

    std::unique_ptr<Backend> backend_;
    Scene* scene_ = nullptr;
};

}  // namespace

TEST_F(ShrunkPictureTest, ASpriteDrawsFromItsShrunkPictureThePixelsOfTheFullSizeOne) {
    const std::string opaque = largePicture("opaque.png", 400, 600, false);
    const std::string translucent = largePicture("translucent.png", 400, 600, true);
    struct Case {
        const char* what;
        const std::string& picture;
        float scale;
        Vec2 at;
        uint8_t opacity;
        Color3B tint;
        bool flipped;
        int shrunkWidth;  // the sprite's texture's width after the frame
    };
    const Color3B white = Color3B::white(), rose{255, 180, 200};
    const Case cases[] = {
        {"opaque, centred", opaque, 0.75f, {160, 240}, 255, white, false, 300},
        {"translucent, tinted and faded", translucent, 0.75f, {160, 240}, 128, rose, false, 300},
        {"at a fraction of a pixel", opaque, 0.4f, {101.3f, 187.6f}, 255, white, false, 160},
        {"translucent, small", translucent, 0.1f, {40.5f, 400.25f}, 255, white, false, 40},
        {"cut by the screen's edge: not shrunk", opaque, 0.75f, {60, 240}, 255, white, false, 400},
        {"a mirror image: not shrunk", translucent, 0.5f, {160, 240}, 255, white, true, 400},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::create(c.picture);
        sprite->setFlippedX(c.flipped);
        place(sprite, c.scale, c.at, c.opacity, c.tint);
        const std::vector<Uint32> fromSprite = drawn({sprite});
        EXPECT_EQ(sprite->getTexture()->getPixelsWide(), c.shrunkWidth) << c.what;
        EXPECT_EQ(sprite->getContentSize(), Size(400, 600)) << c.what;

        FullSizePicture* reference = FullSizePicture::create(Texture::createFromFile((dir_ / c.picture).string()));
        reference->flipX = c.flipped;
        place(reference, c.scale, c.at, c.opacity, c.tint);
        EXPECT_TRUE(drawn({reference}) == fromSprite) << c.what;
    }
}

TEST_F(ShrunkPictureTest, APictureShownAtTwoSizesDrawsRightAtEachAndTakesBackItsPixelsForANewSize) {
    const std::string name = largePicture("album.png", 400, 600, true);
    Texture* full = Texture::createFromFile((dir_ / name).string());
    Sprite* large = Sprite::create(name);
    Sprite* small = Sprite::create(name);
    FullSizePicture* largeReference = FullSizePicture::create(full);
    FullSizePicture* smallReference = FullSizePicture::create(full);
    // Each is taken off the scene and put back between frames.
    const RefPtr<Node> held[] = {RefPtr<Node>(large), RefPtr<Node>(small), RefPtr<Node>(largeReference),
                                 RefPtr<Node>(smallReference)};
    for (Node* node : {static_cast<Node*>(large), static_cast<Node*>(largeReference)})
        place(node, 0.75f, {160, 240}, 255, Color3B::white());
    for (Node* node : {static_cast<Node*>(small), static_cast<Node*>(smallReference)})
        place(node, 0.25f, {60, 80}, 255, Color3B::white());
    const std::vector<Uint32> both = drawn({large, small});
    EXPECT_EQ(large->getTexture()->getPixelsWide(), 300);
    EXPECT_EQ(small->getTexture()->getPixelsWide(), 100);
    EXPECT_TRUE(drawn({largeReference, smallReference}) == both);

    // Grown on screen: drawn from the picture itself, shrunk again to the new size.
    large->setScale(0.8f);
    largeReference->setScale(0.8f);
    const std::vector<Uint32> grown = drawn({large, small});
    EXPECT_EQ(large->getTexture()->getPixelsWide(), 320);
    EXPECT_TRUE(drawn({largeReference, smallReference}) == grown);
    // Drawn at its own size (partly off screen): the full-size picture.
    large->setScale(1);
    largeReference->setScale(1);
    const std::vector<Uint32> whole = drawn({large});
    EXPECT_EQ(large->getTexture()->getPixelsWide(), 400);
    EXPECT_TRUE(drawn({largeReference}) == whole);
}

TEST_F(ShrunkPictureTest, TheFullSizePixelsAreLetGoOnceEverySpriteDrawsTheShrunkPicture) {
    // 3.6 MB: more than the cache keeps of pictures nobody draws.
    const std::string name = largePicture("wallpaper.png", 750, 1200, false);
    static_assert(750 * 1200 * 4 > TextureCache::kUnusedBudgetBytes);
    Sprite* sprite = Sprite::create(name);
    const uint64_t fullSize = sprite->getTexture()->serial();
    place(sprite, 0.4f, {160, 240}, 255, Color3B::white());
    drawn({sprite});
    ASSERT_EQ(sprite->getTexture()->getPixelsWide(), 300);
    frames(1);
    EXPECT_NE(TextureCache::instance().addImage(name)->serial(), fullSize) << "decoded anew: the cache had let it go";
}

TEST_F(ShrunkPictureTest, AStretchKeptAtTheShrunkSizeBecomesTheShrunkPicture) {
    const std::string name = largePicture("album.png", 400, 800, true);
    Texture* picture = TextureCache::instance().addImage(name);
    ASSERT_TRUE(picture);
    const SDL_Rect whole{0, 0, 400, 800};
    SDL_Surface* kept = picture->stretched(whole, 300, 600);
    ASSERT_TRUE(kept);
    const std::vector<Uint32> keptPixels = pixelsOf(kept);
    Texture* shrunk = TextureCache::instance().addShrunkImage(*picture, 300, 600);
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->surface(), kept) << "moved over, not stretched again";
    // Another size, or a part, is stretched afresh, to the same pixels a stretch gives.
    Texture* other = TextureCache::instance().addShrunkImage(*picture, 200, 400);
    ASSERT_TRUE(other);
    EXPECT_EQ(pixelsOf(other->surface()), pixelsOf(picture->stretched(whole, 200, 400)));
    SDL_Surface* part = picture->stretched({0, 0, 400, 400}, 300, 300);
    ASSERT_TRUE(part);
    Texture* fromWhole = Texture::createShrunk(*picture, 300, 300);
    ASSERT_TRUE(fromWhole);
    EXPECT_NE(fromWhole->surface(), part);
    EXPECT_EQ(pixelsOf(shrunk->surface()), keptPixels);
}
