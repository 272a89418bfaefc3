// TrueType labels with the CJK face the two screen fonts map to: line
// counts at the boundaries that the chat layout relies on, box and
// alignment, letters, and bad input.
#include "widget_fixture.h"

#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/scene/renderer.h"
#include "engine/scene/sprite.h"
#include "engine/widgets/font_library.h"
#include "engine/widgets/label.h"

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace eng;

namespace {

constexpr const char* kW3 = "fonts/HiraProW3.otf";
constexpr const char* kW6 = "fonts/Hiragino Kaku Gothic ProN W6.otf";

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

int lines(const std::string& text, float width, float size = 27) {
    return Label::createWithTTF(text, kW3, size, {width, 0})->getStringNumLines();
}

class LabelTest : public WidgetTest {};

}  // namespace

TEST_F(LabelTest, BothScreenFontsOpenTheSimplifiedChineseFace) {
    for (const char* name : {kW3, kW6}) {
        Font* font = FontLibrary::instance().font(name, 27);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_EQ(font->family(), "Noto Sans CJK SC") << name;
    }
    EXPECT_NE(FontLibrary::instance().resolve(kW3), FontLibrary::instance().resolve(kW6));
}

TEST_F(LabelTest, SizesOfOneFontFileShareItsFaceAndDrawAsIfOpenedAlone) {
    struct Glyph {
        float advance, minX;
        int w, h;
        std::vector<uint8_t> alpha;
    };
    auto glyphOf = [](Font& font, char32_t c) {
        Texture* picture = font.glyphTexture(c);
        Glyph g{font.glyph(c).advance, font.glyph(c).minX, picture->getPixelsWide(), picture->getPixelsHigh(), {}};
        SDL_Surface* s = picture->surface();
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                g.alpha.push_back(static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]);
        return g;
    };
    FontLibrary& library = FontLibrary::instance();
    library.clear();
    Font* alone = library.font(kW3, 23);
    ASSERT_NE(alone, nullptr);
    const float lineSkip = alone->lineSkip();
    const Glyph want = glyphOf(*alone, U'夏');
    library.clear();
    Font* small = library.font(kW3, 23);
    Font* large = library.font(kW3, 40);
    ASSERT_NE(large, small);
    EXPECT_EQ(large->glyph(U'明').advance, 40);  // the face is now set to 40
    EXPECT_EQ(small->lineSkip(), lineSkip);
    const Glyph got = glyphOf(*small, U'夏');
    EXPECT_EQ(got.advance, want.advance);
    EXPECT_EQ(got.minX, want.minX);
    EXPECT_EQ(got.w, want.w);
    EXPECT_EQ(got.h, want.h);
    EXPECT_EQ(got.alpha, want.alpha);
    EXPECT_GT(glyphOf(*large, U'夏').h, got.h);
}

TEST_F(LabelTest, AFontNamedThroughALinkOpensTheFacesOfTheFileItLinksTo) {
    FontLibrary& library = FontLibrary::instance();
    const std::filesystem::path file = std::filesystem::canonical(library.resolve(kW3));
    const std::filesystem::path link = dir_ / "linked.otf";
    std::filesystem::create_symlink(file, link);
    library.clear();
    Font* named = library.font(kW3, 27);
    Font* linked = library.font(link.string(), 20);
    Font* real = library.font(file.string(), 23);
    ASSERT_TRUE(named && linked && real);
    EXPECT_EQ(library.facesOpen(), 1u);
    EXPECT_EQ(linked->family(), "Noto Sans CJK SC");
    EXPECT_EQ(linked->glyph(U'明').advance, 20);
    EXPECT_EQ(named->glyph(U'明').advance, 27);
    library.font(kW6, 27);
    EXPECT_EQ(library.facesOpen(), 2u) << "another file opens a face of its own";
}

TEST_F(LabelTest, LineCountsAtTheWrappingBoundaries) {
    // At size 27 a kana or ideograph advances 27 units: 12 fit in 340, 13 do not.
    struct Case {
        std::string text;
        float width;
        int lines;
    } cases[] = {
        {repeat("あ", 12), 340, 1},
        {repeat("あ", 13), 340, 2},
        {repeat("中", 24), 340, 2},
        {repeat("中", 25), 340, 3},
        {repeat("あ", 12), 324, 1},  // exactly full
        {repeat("あ", 12), 323, 2},  // one unit short
        {repeat("あ", 30), 0, 1},    // no box width: no wrapping
        {"", 340, 0},
        {"第一行\n第二行", 340, 2},  // explicit breaks are kept
        {"a\n", 340, 2},
        {"\n\n", 340, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(lines(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

TEST_F(LabelTest, LatinWordsWrapWholeAndBlanksCountAsText) {
    Font* font = FontLibrary::instance().font(kW3, 27);
    float hello = 0;
    for (char c : std::string("hello")) hello += font->glyph(static_cast<char32_t>(c)).advance;
    float space = font->glyph(U' ').advance;
    // "hello hello" fits exactly in its own width, and wraps as whole words one unit less.
    float both = 2 * hello + space;
    EXPECT_EQ(lines("hello hello", both), 1);
    Label* split = Label::createWithTTF("hello hello", kW3, 27, {both - 1, 0});
    ASSERT_EQ(split->getStringNumLines(), 2);
    EXPECT_EQ(split->getLetter(6)->getPositionX(), split->getLetter(0)->getPositionX());  // second word starts a line
    // A trailing blank is measured: the word plus its blank no longer fits.
    EXPECT_EQ(lines("hello ", hello), 2);
    EXPECT_EQ(Label::createWithTTF("ab  ", kW3, 27)->getContentSize().width,
              Label::createWithTTF("ab", kW3, 27)->getContentSize().width + 2 * space);
    // A word longer than the line is cut between letters.
    EXPECT_EQ(lines(repeat("w", 40), 340), 3);
}

TEST_F(LabelTest, MixedChineseAndLatinBreaksBetweenIdeographsNotInsideWords) {
    // 10 ideographs (270) then a word: the word does not fit after them and moves down whole.
    std::string text = repeat("好", 10) + "Heartline";
    Label* label = Label::createWithTTF(text, kW3, 27, {340, 0});
    ASSERT_EQ(label->getStringNumLines(), 2);
    EXPECT_LT(label->getLetter(10)->getPositionY(), label->getLetter(9)->getPositionY());
    EXPECT_EQ(label->getLetter(10)->getPositionY(), label->getLetter(18)->getPositionY());
    // Closing punctuation stays with the character before it.
    Label* punct = Label::createWithTTF(repeat("好", 12) + "。", kW3, 27, {340, 0});
    ASSERT_EQ(punct->getStringNumLines(), 2);
    EXPECT_EQ(punct->getLetter(11)->getPositionY(), punct->getLetter(12)->getPositionY());
}

TEST_F(LabelTest, TheChatWidthRuleMeasuresThirtySixBytes) {
    // The transcript appends kana until the text wraps: the last one-line text is 36 bytes.
    Label* probe = Label::createWithTTF("", kW3, 27, {340, 157});
    std::string text;
    while (probe->getStringNumLines() <= 1) {
        text += "あ";
        probe->setString(text);
    }
    EXPECT_EQ(text.size() - 3, 36u);
}

TEST_F(LabelTest, ContentSizeIsTheBoxOrTheText) {
    Font* font = FontLibrary::instance().font(kW3, 27);
    Label* free = Label::createWithTTF("中文\n中", kW3, 27);
    EXPECT_EQ(free->getContentSize(), Size(54, 2 * font->lineSkip()));
    Label* wide = Label::createWithTTF("中文", kW3, 27, {340, 0});
    EXPECT_EQ(wide->getContentSize(), Size(340, font->lineSkip()));
    Label* boxed = Label::createWithTTF("中文", kW3, 27, {340, 157});
    EXPECT_EQ(boxed->getContentSize(), Size(340, 157));
    // Line spacing adds to the line skip between lines (negative: closer).
    free->setLineSpacing(-10);
    EXPECT_EQ(free->getContentSize().height, 2 * font->lineSkip() - 10);
    EXPECT_EQ(free->getLineHeight(), font->lineSkip() - 10);
    // Setting the content size sets the box.
    free->setContentSize({200, 100});
    EXPECT_EQ(free->getDimensions(), Size(200, 100));
    EXPECT_EQ(free->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(LabelTest, AlignmentPlacesLinesInTheBox) {
    Font* font = FontLibrary::instance().font(kW3, 27);
    auto first = [](Label* l) { return l->getLetter(0)->getBoundingBox(); };
    Label* label = Label::createWithTTF("中", kW3, 27, {270, 200});
    EXPECT_NEAR(first(label).maxY(), 200, 0.5);
    EXPECT_NEAR(first(label).minX(), 0, 3);
    label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    EXPECT_NEAR(first(label).minX() + first(label).size.width / 2, 135, 1.5);
    EXPECT_NEAR(first(label).maxY(), 100 + font->lineSkip() / 2, 0.5);
    label->setAlignment(TextHAlignment::Right, TextVAlignment::Bottom);
    EXPECT_NEAR(first(label).maxX(), 270, 3);
    EXPECT_NEAR(first(label).maxY(), font->lineSkip(), 0.5);
    // Without a box, centred lines centre on the widest one.
    Label* title = Label::createWithTTF("BAD END\n中", kW3, 25, {}, TextHAlignment::Center);
    Rect glyph = title->getLetter(8)->getBoundingBox();
    EXPECT_NEAR(glyph.minX() + glyph.size.width / 2, title->getContentSize().width / 2, 1.5);
}

TEST_F(LabelTest, LinesBeyondTheBoxHeightAreNotShownButCount) {
    Font* font = FontLibrary::instance().font(kW3, 23);
    // Room for two lines of text in the box.
    Label* label = Label::createWithTTF(repeat("好", 30), kW3, 23, {230, 2 * font->lineSkip() + 5});
    EXPECT_EQ(label->getStringNumLines(), 3);
    EXPECT_NE(label->getLetter(19), nullptr);
    EXPECT_EQ(label->getLetter(20), nullptr);
}

TEST_F(LabelTest, ALineShowsWhenItsBaselineFitsTheBox) {
    // The talk list's two-line preview: size 20 in a 50-unit box with lines 5 closer.
    // The second line's descenders hang below the box; its letters still show.
    Label* preview = Label::createWithTTF(repeat("好", 30), kW3, 20, {390, 50});
    preview->setLineSpacing(-5);
    ASSERT_EQ(preview->getStringNumLines(), 2);
    EXPECT_NE(preview->getLetter(29), nullptr);
    // Without the closer lines the second baseline falls below the box.
    Label* loose = Label::createWithTTF(repeat("好", 30), kW3, 20, {390, 40});
    EXPECT_EQ(loose->getLetter(29), nullptr);
}

TEST_F(LabelTest, LettersAreSpritesOfTheirOwnAndLineBreaksHaveNone) {
    Label* label = Label::createWithTTF("你好\n世界", kW3, 23, {400, 0});
    scene_->addChild(label);
    EXPECT_EQ(label->getStringLength(), 5);
    for (int i : {0, 1, 3, 4}) EXPECT_NE(label->getLetter(i), nullptr) << i;
    EXPECT_EQ(label->getLetter(2), nullptr);
    EXPECT_EQ(label->getLetter(5), nullptr);
    EXPECT_EQ(label->getLetter(-1), nullptr);
    // The typing effect: each letter fades in on its own.
    Sprite* second = label->getLetter(1);
    label->getLetter(0)->setOpacity(0);
    second->setOpacity(0);
    second->runAction(FadeIn::create(0.5f));
    frames(60);
    EXPECT_EQ(label->getLetter(0)->getOpacity(), 0);
    EXPECT_EQ(second->getOpacity(), 255);
    // New text gives new letters, fully shown.
    label->setString("再见");
    ASSERT_NE(label->getLetter(0), nullptr);
    EXPECT_EQ(label->getLetter(0)->getOpacity(), 255);
    EXPECT_EQ(label->getLetter(2), nullptr);
    EXPECT_EQ(label->getChildrenCount(), 2u);
}

TEST_F(LabelTest, InvalidUtf8IsShownWithReplacementCharacters) {
    Label* label = Label::createWithTTF(std::string("ok\xff\xfe!"), kW3, 20);
    EXPECT_EQ(label->getString(), "ok\xEF\xBF\xBD\xEF\xBF\xBD!");
    EXPECT_EQ(label->getStringLength(), 5);
    EXPECT_EQ(label->getStringNumLines(), 1);
    EXPECT_GT(label->getContentSize().width, 0);
}

TEST_F(LabelTest, AMissingFontFallsBackToTheDefaultWithOneLogLine) {
    log::Capture capture;
    Label* a = Label::createWithTTF("中文", "fonts/NoSuchFont.ttf", 27);
    Label* b = Label::createWithTTF("中文", "fonts/NoSuchFont.ttf", 27);
    EXPECT_EQ(a->getContentSize().width, 54);
    EXPECT_EQ(b->getContentSize().width, 54);
    int mentions = 0;
    for (const auto& line : capture.lines()) mentions += line.find("NoSuchFont") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

// Characters the CJK face lacks come from the fallback faces instead of
// drawing as boxes: colour emoji from their one bitmap size scaled to the
// label's, symbols from the symbol faces; the CJK face keeps its own.
TEST_F(LabelTest, MissingCharactersFallBackToFacesThatHaveThem) {
    Font* font = FontLibrary::instance().font(kW3, 27);
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* what;
        char32_t c;
        bool colour;
    } cases[] = {
        {"grinning face", U'\U0001F600', true},
        {"cherry blossom", U'\U0001F338', true},
        {"recycling symbol", U'\u267B', false},
        {"chess king", U'\u265A', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font->isColourGlyph(c.c), c.colour) << c.what;
        Texture* picture = font->glyphTexture(c.c);
        ASSERT_NE(picture, nullptr) << c.what;
        const Size size = picture->getContentSize();
        EXPECT_GT(size.width, 10) << c.what;
        EXPECT_LT(size.height, 60) << c.what << ": scaled to the label, not the 109 strike";
        EXPECT_GT(font->glyph(c.c).advance, 15) << c.what;
        EXPECT_LT(font->glyph(c.c).advance, 45) << c.what;
    }
    EXPECT_EQ(font->glyph(U'\uFE0F').advance, 0) << "a variation selector takes no room";
    EXPECT_EQ(font->glyphTexture(U'\u200D'), nullptr) << "nor does a joiner draw";
    EXPECT_FALSE(font->isColourGlyph(U'明'));
    EXPECT_EQ(font->glyph(U'明').advance, 27) << "the CJK face's own";
}

// Screens set their texts every frame: the same text again keeps the letters
// that were made and tinted, while a new text lays them out afresh.
TEST_F(LabelTest, SettingTheSameTextAgainKeepsItsLetters) {
    Label* label = Label::createWithTTF("你好", kW3, 27, {0, 0});
    Sprite* first = label->getLetter(0);
    ASSERT_NE(first, nullptr);
    first->setOpacity(0);
    label->setString("你好");
    EXPECT_EQ(label->getLetter(0), first);
    EXPECT_EQ(label->getLetter(0)->getOpacity(), 0);
    label->setString("再见");
    EXPECT_EQ(label->getString(), "再见");
    EXPECT_EQ(label->getStringNumLines(), 1);
}

// A label whose letters lie outside its clip is not drawn letter by letter:
// wherever it stands across the clip's edges, what shows inside the clip is
// what the same label drawn without a clip shows there, and outside nothing.
TEST_F(LabelTest, ALabelCutByItsClipDrawsInsideItAsUnclipped) {
    constexpr int kW = 160, kH = 120;
    const SDL_Rect clip{50, 40, 60, 30};
    auto canvas = [] { return SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888); };
    SDL_Surface* clippedPixels = canvas();
    SDL_Surface* wholePixels = canvas();
    {
        Renderer clipped(SDL_CreateSoftwareRenderer(clippedPixels), clippedPixels);
        Renderer whole(SDL_CreateSoftwareRenderer(wholePixels), wholePixels);
        for (Renderer* r : {&clipped, &whole}) r->setMapping(1, {0, 0}, {kW, kH});
        // Descenders, a letter reaching left of its pen, and a wrapped second line.
        RefPtr<Label> label(Label::createWithTTF("jgyÅ 你j", kW3, 27, {70, 0}));
        const Rect clipWorld(static_cast<float>(clip.x), static_cast<float>(kH - clip.y - clip.h),
                             static_cast<float>(clip.w), static_cast<float>(clip.h));
        int drawnInside = 0;
        for (float y = -10; y < kH + 10; y += 7.5f)
            for (float x = -20; x < kW + 20; x += 9.25f) {
                label->setPosition(x, y);
                for (Renderer* r : {&clipped, &whole}) {
                    r->forgetLastFrame();
                    r->beginFrame({250, 250, 250, 255});
                    if (r == &clipped) r->pushClip(clipWorld);
                    label->visit(*r, Affine::identity(), 255);
                    if (r == &clipped) r->popClip();
                    r->endFrame();
                    SDL_RenderFlush(r->sdl());
                }
                for (int py = 0; py < kH; ++py)
                    for (int px = 0; px < kW; ++px) {
                        const auto at = [&](SDL_Surface* s) {
                            return static_cast<const Uint32*>(s->pixels)[py * s->pitch / 4 + px];
                        };
                        const bool inside =
                            px >= clip.x && px < clip.x + clip.w && py >= clip.y && py < clip.y + clip.h;
                        const Uint32 want = inside ? at(wholePixels) : 0xFFFAFAFAu;
                        ASSERT_EQ(at(clippedPixels), want)
                            << "label at " << x << ", " << y << "; pixel " << px << ", " << py;
                        drawnInside += inside && want != 0xFFFAFAFAu;
                    }
            }
        EXPECT_GT(drawnInside, 0);
    }
    SDL_FreeSurface(clippedPixels);
    SDL_FreeSurface(wholePixels);
}
