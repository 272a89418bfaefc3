// Progress bars: see progress_timer.h.
#include "engine/widgets/progress_timer.h"

#include "engine/driver/scene_dump.h"
#include "engine/scene/renderer.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"

#include <algorithm>

namespace eng {

namespace {

// The shown span [lo, hi] of one axis: the fraction grows around the
// midpoint and slides inwards where it would leave the picture.
void span(float midpoint, float rate, float fraction, float& lo, float& hi) {
    // The span's length is 1 at rate 0 and equals the fraction at rate 1. In between it mixes the
    // two: rate 0.5 and fraction 0.5 give 0.5 + 0.25 = 0.75.
    float half = ((1 - rate) + fraction * rate) / 2;
    lo = midpoint - half;
    hi = midpoint + half;
    // Midpoint 0 with length 0.5 gives -0.25..0.25, which slides to 0..0.5, so the length is kept.
    if (lo < 0) {
        hi -= lo;
        lo = 0;
    }
    // The same at the far end: midpoint 1 gives 0.75..1.25, which slides to 0.5..1.
    if (hi > 1) {
        lo -= hi - 1;
        hi = 1;
    }
    // With rate and fraction within 0..1 the length is at most 1, so this only catches rounding.
    lo = std::clamp(lo, 0.0f, 1.0f);
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    ProgressTimer* timer = autoreleased(new ProgressTimer());
    timer->setSprite(sprite);
    return timer;
}

ProgressTimer::ProgressTimer() { setAnchorPoint({0.5f, 0.5f}); }

// The sprite is not added as a child; it supplies the picture, colour and opacity that draw()
// reads. The content size is taken at this call, and a null sprite makes it zero.
void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite != sprite_.get()) drawChanges::note();
    sprite_ = RefPtr<Sprite>(sprite);
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    changeTo(midpoint_, Vec2{std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)});
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    changeTo(rate_, Vec2{std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)});
}

void ProgressTimer::setPercentage(float percentage) { changeTo(percentage_, std::clamp(percentage, 0.0f, 100.0f)); }

Rect ProgressTimer::shownFraction() const {
    float fraction = percentage_ / 100;
    float x0, x1, y0, y1;
    span(midpoint_.x, rate_.x, fraction, x0, x1);
    span(midpoint_.y, rate_.y, fraction, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressTimer::draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) {
    Texture* texture = sprite_ ? sprite_->getTexture() : nullptr;
    // At zero nothing is drawn, even where a rate of 0 would give that axis its full length.
    if (!texture || percentage_ <= 0) return;
    Rect shown = shownFraction();
    // The sprite may show only part of its texture, so the source is offset from this rectangle.
    // Turning y over: a shown span of 0..0.25 in a picture 100 high starts (1 - 0.25) * 100 = 75
    // pixels below its top.
    Rect picture = sprite_->getTextureRect();
    Size size = getContentSize();
    // Fractions are y up; picture pixels are y down from the top edge.
    Rect source(picture.origin.x + shown.minX() * picture.size.width,
                picture.origin.y + (1 - shown.maxY()) * picture.size.height, shown.size.width * picture.size.width,
                shown.size.height * picture.size.height);
    // The same fractions are applied to the content size, so the uncovered part stays in its place
    // instead of stretching over the bar.
    Rect dest(shown.minX() * size.width, shown.minY() * size.height, shown.size.width * size.width,
              shown.size.height * size.height);
    // The sprite is not drawn itself, so its opacity and colour are multiplied in here: 128 over
    // 128 gives 128 * 128 / 255 = 64.
    auto opacity = static_cast<uint8_t>(displayedOpacity * sprite_->getOpacity() / 255);
    Color3B tint = getColor(), own = sprite_->getColor();
    Color3B mixed{static_cast<uint8_t>(tint.r * own.r / 255), static_cast<uint8_t>(tint.g * own.g / 255),
                  static_cast<uint8_t>(tint.b * own.b / 255)};
    renderer.drawTexture(*texture, source, world, dest, mixed, opacity);
}

std::string_view ProgressTimer::pictureName() const { return sprite_ ? sprite_->pictureName() : std::string_view(); }

void ProgressTimer::describe(DumpWriter& writer) const {
    writer.field("percentage", static_cast<double>(percentage_));
    writer.field("midpoint", midpoint_);
    writer.field("barChangeRate", rate_);
}

}  // namespace eng
