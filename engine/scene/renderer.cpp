// Renderer over SDL_Renderer: see renderer.h.
#include "engine/scene/renderer.h"

#include "engine/scene/pixel_rects.h"
#include "engine/scene/software_blend.h"
#include "engine/scene/texture.h"

#include <SDL.h>

#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

using pixel_rects::inside;
using pixel_rects::overlaps;
using pixel_rects::reach;
using pixel_rects::sameRect;
using pixel_rects::truncated;

namespace {
// Turns node-space draws into pixel rectangles and hands them to SDL, at once or through a
// per-frame list of commands. drawTexture and fillRect map through toPixels, then call copyTexture
// or fillPixels directly, or, between beginFrame and endFrame, go to record. endFrame hashes the
// list, stops if the hash matches the last frame's, and otherwise replays what findCovered leaves
// through execute into those same two functions. The clip stack is shared state: recording and the
// software blend both read it through clipPixels.
std::atomic<uint64_t> nextRendererId{1};
}

Renderer::Renderer(SDL_Renderer* sdl, SDL_Surface* softwareTarget)
    : sdl_(sdl), softwareTarget_(softwareTarget), id_(nextRendererId++) {
    int w = 0, h = 0;
    if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
    frame_ = {static_cast<float>(w), static_cast<float>(h)};
    // Blending is the resting state of the SDL renderer; fillPixels switches it off for opaque
    // colours and puts it back.
    if (sdl_) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Renderer::~Renderer() {
    // Done while the SDL renderer still exists, because SDL_DestroyRenderer also destroys the
    // textures created from it.
    Texture::forgetRenderer(id_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
}

// Recorded commands already hold pixels, so a new mapping affects later draws only. The frame size
// also bounds findCovered when there is no software target.
void Renderer::setMapping(float scale, Vec2 origin, Size framePixels) {
    scale_ = scale;
    origin_ = origin;
    frame_ = framePixels;
}

void Renderer::clear(Color4B color) {
    counts_ = {};
    clips_.clear();
    // SDL's clip has to go together with the emptied stack, or the next draw would be cut by a
    // clip that no popClip can remove.
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(sdl_);
}

// Flips y, since pixels count downwards: the top edge comes from maxY. With scale 2, origin (0, 0)
// and a frame 960 high, a rectangle at (10, 20) of 100 x 50 becomes x 20, top 960 - 140 = 820,
// size 200 x 100.
Rect Renderer::toPixels(const Rect& r) const {
    float x0 = (r.minX() - origin_.x) * scale_;
    float x1 = (r.maxX() - origin_.x) * scale_;
    float top = frame_.height - (r.maxY() - origin_.y) * scale_;
    float bottom = frame_.height - (r.minY() - origin_.y) * scale_;
    return {x0, top, x1 - x0, bottom - top};
}

void Renderer::drawTexture(Texture& texture, const Rect& src, const Affine& world, const Rect& dest, Color3B tint,
                           uint8_t opacity, bool flipX, bool flipY) {
    if (opacity == 0 || src.size.width <= 0 || src.size.height <= 0) return;
    Rect px = toPixels(world.applyToRect(dest));
    if (px.size.width <= 0 || px.size.height <= 0) return;
    // Nodes only translate and scale, so a negative diagonal is a mirror image.
    if (world.a < 0) flipX = !flipX;
    if (world.d < 0) flipY = !flipY;
    submitTexture(texture, src, {px.origin.x, px.origin.y, px.size.width, px.size.height}, tint, opacity, flipX, flipY);
}

void Renderer::drawTexturePiece(Texture& texture, const Rect& src, const Affine& world, const Rect& dest, Color3B tint,
                                uint8_t opacity) {
    if (opacity == 0 || src.size.width <= 0 || src.size.height <= 0) return;
    const Rect px = toPixels(world.applyToRect(dest));
    const float x0 = std::round(px.minX()), x1 = std::round(px.maxX());
    const float y0 = std::round(px.minY()), y1 = std::round(px.maxY());
    if (x1 <= x0 || y1 <= y0) return;
    submitTexture(texture, src, {x0, y0, x1 - x0, y1 - y0}, tint, opacity, false, false);
}

void Renderer::submitTexture(Texture& texture, const Rect& src, const SDL_FRect& d, Color3B tint, uint8_t opacity,
                             bool flipX, bool flipY) {
    SDL_Rect s{static_cast<int>(src.origin.x), static_cast<int>(src.origin.y), static_cast<int>(src.size.width),
               static_cast<int>(src.size.height)};
    if (recording_)
        record(&texture, s, d, {tint, opacity}, flipX, flipY);
    else
        copyTexture(texture, s, d, tint, opacity, flipX, flipY);
}

void Renderer::copyTexture(Texture& texture, const SDL_Rect& s, const SDL_FRect& d, Color3B tint, uint8_t opacity,
                           bool flipX, bool flipY) {
    bool modulated = tint != Color3B::white() || opacity != 255;
    // Opaque pictures too are copied here rather than by SDL, whose copy
    // writes past the cache: every picture drawn over one would read the frame
    // back from memory.
    if ((modulated || !texture.isOneOpaqueColor()) && !flipX && !flipY &&
        blendInSoftware(texture, s, d, tint, opacity)) {
        ++counts_.softwareBlends;
        return;
    }
    // One opaque colour stretched over an area is that colour filled over it,
    // which costs a fraction of a scaled copy.
    SDL_Rect whole{0, 0, texture.getPixelsWide(), texture.getPixelsHigh()}, inside;
    if (!modulated && texture.isOneOpaqueColor() && SDL_IntersectRect(&s, &whole, &inside) &&
        SDL_RectEquals(&s, &inside)) {
        fillPixels(d, texture.oneColor());
        return;
    }
    if (!flipX && !flipY && copyStretchedInSoftware(texture, s, d, tint, opacity)) {
        ++counts_.softwareBlends;
        return;
    }
    SDL_Texture* gpu = texture.sdlTexture(*this);
    if (!gpu) return;
    SDL_SetTextureColorMod(gpu, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(gpu, opacity);
    // Blending a picture with no transparent pixel gives its own pixels, at
    // several times the cost of copying them.
    SDL_SetTextureBlendMode(gpu, !modulated && texture.isOpaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0)
        SDL_RenderCopyF(sdl_, gpu, &s, &d);
    else
        SDL_RenderCopyExF(sdl_, gpu, &s, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    ++counts_.sdlCopies;
}

// --- frames

void Renderer::beginFrame(Color4B clearColor) {
    // Nothing reaches SDL from here until endFrame; the counts, clips and commands of the previous
    // frame are dropped first.
    counts_ = {};
    clips_.clear();
    commands_.clear();
    clearColor_ = clearColor;
    recording_ = true;
}

namespace {

// The pixels a draw surely covers, within its clip.
SDL_Rect surelyCovered(const SDL_FRect& d, bool clipped, const SDL_Rect& clip) {
    SDL_Rect area = pixel_rects::surelyCovered(d), out{};
    if (area.w <= 0 || !clipped) return area;
    return SDL_IntersectRect(&area, &clip, &out) ? out : SDL_Rect{};
}

}  // namespace

void Renderer::record(Texture* texture, const SDL_Rect& source, const SDL_FRect& dest, Color4B color, bool flipX,
                      bool flipY) {
    Command c;
    c.texture = texture;
    c.serial = texture ? texture->serial() : 0;
    c.source = source;
    c.dest = dest;
    c.color = color;
    c.flipX = flipX;
    c.flipY = flipY;
    c.clipped = clipPixels(c.clip);
    SDL_Rect bounds = targetBounds();
    SDL_Rect touched = reach(c.dest, c.clipped, c.clip, bounds.w, bounds.h);
    if (touched.w <= 0 || touched.h <= 0) return;  // off the target or clipped away: nothing to draw or compare
    commands_.push_back(c);
}

bool Renderer::mayShow(const Affine& world, const Rect& rect) const {
    const Rect px = toPixels(world.applyToRect(rect));
    // A pixel's margin: a draw's own rectangle inside may round otherwise.
    const SDL_FRect d{px.origin.x - 1, px.origin.y - 1, px.size.width + 2, px.size.height + 2};
    SDL_Rect clip{};
    const bool clipped = clipPixels(clip);
    const SDL_Rect bounds = targetBounds();
    const SDL_Rect touched = reach(d, clipped, clip, bounds.w, bounds.h);
    return touched.w > 0 && touched.h > 0;
}

bool Renderer::sameDraw(const Command& a, const Command& b) {
    return a.serial == b.serial && sameRect(a.source, b.source) && a.dest.x == b.dest.x && a.dest.y == b.dest.y &&
           a.dest.w == b.dest.w && a.dest.h == b.dest.h && a.color == b.color && a.flipX == b.flipX &&
           a.flipY == b.flipY && a.clipped == b.clipped && (!a.clipped || sameRect(a.clip, b.clip));
}

bool Renderer::sameAsLastFrame() const {
    return haveLastFrame_ && clearColor_ == lastClearColor_ &&
           std::equal(commands_.begin(), commands_.end(), lastCommands_.begin(), lastCommands_.end(), sameDraw);
}

SDL_Rect Renderer::targetBounds() const {
    if (softwareTarget_) return {0, 0, softwareTarget_->w, softwareTarget_->h};
    return {0, 0, static_cast<int>(frame_.width), static_cast<int>(frame_.height)};
}

bool Renderer::findCovered(std::vector<Fate>& fates, const SDL_Rect& area) const {
    fates.assign(commands_.size(), Fate::Drawn);
    const SDL_Rect bounds = targetBounds();
    bool areaCovered = false;
    // A few large opaque areas do the work: full-screen backgrounds and
    // wallpapers. More would cost more to search than they save.
    constexpr size_t kMaxCovers = 8;
    std::vector<SDL_Rect> covers;
    for (size_t i = commands_.size(); i-- > 0;) {
        const Command& c = commands_[i];
        SDL_Rect touched = reach(c.dest, c.clipped, c.clip, bounds.w, bounds.h);
        if (!SDL_IntersectRect(&touched, &area, &touched)) {
            fates[i] = Fate::Outside;
            continue;
        }
        bool hidden = false;
        for (const SDL_Rect& cover : covers)
            if (inside(touched, cover)) hidden = true;
        if (hidden) {
            fates[i] = Fate::Covered;
            continue;
        }
        bool opaque = c.color.a == 255 && (!c.texture || c.texture->isOpaque());
        if (!opaque) continue;
        SDL_Rect sure = surelyCovered(c.dest, c.clipped, c.clip);
        if (sure.w <= 0 || sure.h <= 0) continue;
        if (inside(area, sure)) areaCovered = true;
        if (covers.size() < kMaxCovers) {
            covers.push_back(sure);
        } else {
            auto smallest = std::min_element(covers.begin(), covers.end(), [](const SDL_Rect& a, const SDL_Rect& b) {
                return static_cast<int64_t>(a.w) * a.h < static_cast<int64_t>(b.w) * b.h;
            });
            if (static_cast<int64_t>(smallest->w) * smallest->h < static_cast<int64_t>(sure.w) * sure.h)
                *smallest = sure;
        }
    }
    leaveOutRepeatedFills(fates, bounds);
    return areaCovered;
}

bool Renderer::fillsWith(const Command& c, const SDL_Rect& bounds, Color4B& colour, SDL_Rect& pixels) {
    if (!c.texture) {
        if (c.color.a != 255) return false;
        colour = c.color;
    } else {
        const Texture& t = *c.texture;
        const SDL_Rect whole{0, 0, t.getPixelsWide(), t.getPixelsHigh()};
        if (c.color != Color4B{Color3B::white(), 255} || !t.isOneOpaqueColor() || !inside(c.source, whole))
            return false;
        colour = t.oneColor();
    }
    // The pixels SDL's software renderer fills: each of x, y, w, h truncated, at least one wide and high.
    const SDL_Rect r{static_cast<int>(c.dest.x), static_cast<int>(c.dest.y), std::max(static_cast<int>(c.dest.w), 1),
                     std::max(static_cast<int>(c.dest.h), 1)};
    if (!SDL_IntersectRect(&r, &bounds, &pixels)) return false;
    return !c.clipped || SDL_IntersectRect(&pixels, &c.clip, &pixels);
}

void Renderer::leaveOutRepeatedFills(std::vector<Fate>& fates, const SDL_Rect& bounds) const {
    // A list's rows laid on a page of their own colour: each row's fill finds
    // the page's a few draws back. Further back costs more than it saves.
    constexpr size_t kMaxLookBack = 64;
    for (size_t j = 0; j < commands_.size(); ++j) {
        Color4B colour;
        SDL_Rect pixels;
        if (fates[j] != Fate::Drawn || !fillsWith(commands_[j], bounds, colour, pixels)) continue;
        size_t looked = 0;
        for (size_t i = j; i-- > 0 && looked++ < kMaxLookBack;) {
            if (fates[i] != Fate::Drawn) continue;
            const Command& c = commands_[i];
            Color4B earlierColour;
            SDL_Rect earlier;
            if (fillsWith(c, bounds, earlierColour, earlier) && earlierColour == colour && inside(pixels, earlier)) {
                fates[j] = Fate::Covered;  // its pixels hold its colour already
                break;
            }
            const SDL_Rect touched = reach(c.dest, c.clipped, c.clip, bounds.w, bounds.h);
            if (overlaps(touched, pixels)) break;
        }
    }
}

bool Renderer::targetKeepsLastFrame(const SDL_Rect& bounds) const {
    // Only a surface of its own keeps what was drawn and lets a cut draw be
    // checked against SDL's; a window's renderer may hand back any pixels.
    return softwareTarget_ && haveLastFrame_ && clearColor_ == lastClearColor_ && SDL_RectEquals(&bounds, &lastBounds_);
}

bool Renderer::findDamage(const SDL_Rect& bounds) {
    damage_.clear();
    if (!targetKeepsLastFrame(bounds)) return false;
    // A pixel comes out as before when the draws that touch it are the same
    // and in the same order: only the pixels the differing draws touch, before
    // and now, are drawn again.
    auto touch = [&](const Command& c) { damage_.add(reach(c.dest, c.clipped, c.clip, bounds.w, bounds.h)); };
    const size_t now = commands_.size(), before = lastCommands_.size();
    if (now == before) {
        for (size_t i = 0; i < now; ++i)
            if (!sameDraw(commands_[i], lastCommands_[i])) {
                touch(commands_[i]);
                touch(lastCommands_[i]);
            }
    } else {
        // Draws came or went: what lies between the same start and the same end differs.
        size_t head = 0, tail = 0;
        while (head < now && head < before && sameDraw(commands_[head], lastCommands_[head])) ++head;
        while (tail < now - head && tail < before - head &&
               sameDraw(commands_[now - 1 - tail], lastCommands_[before - 1 - tail]))
            ++tail;
        for (size_t i = head; i < now - tail; ++i) touch(commands_[i]);
        for (size_t i = head; i < before - tail; ++i) touch(lastCommands_[i]);
    }
    widenForCutSensitiveDraws(bounds);
    return damage_.area() * 2 <= static_cast<int64_t>(bounds.w) * bounds.h;
}

void Renderer::widenForCutSensitiveDraws(const SDL_Rect& bounds) {
    // Asked only of draws that a rectangle cuts: the answer may stretch a picture.
    enum class Cut : uint8_t { Unknown, Alike, Sensitive };
    std::vector<Cut> answers(commands_.size(), Cut::Unknown);
    // Widening one rectangle may make it cut another such draw: until none is cut.
    for (bool widened = true; widened;) {
        widened = false;
        for (size_t i = 0; i < commands_.size(); ++i) {
            if (answers[i] == Cut::Alike) continue;
            const Command& c = commands_[i];
            const SDL_Rect whole = reach(c.dest, c.clipped, c.clip, bounds.w, bounds.h);
            bool cut = false;
            for (const SDL_Rect& r : damage_.rects())
                if (overlaps(whole, r) && !inside(whole, r)) cut = true;
            if (!cut) continue;
            if (answers[i] == Cut::Unknown) answers[i] = drawnAlikeWhenCut(c, bounds) ? Cut::Alike : Cut::Sensitive;
            if (answers[i] == Cut::Alike) continue;
            damage_.add(whole);
            widened = true;
        }
    }
}

bool Renderer::drawnAlikeWhenCut(const Command& c, const SDL_Rect& bounds) {
    if (!c.texture) return true;  // a fill
    if (c.flipX || c.flipY) return false;
    Texture& texture = *c.texture;
    const SDL_Rect whole{0, 0, texture.getPixelsWide(), texture.getPixelsHigh()};
    if (!inside(c.source, whole)) return false;
    const bool modulated = c.color.rgb() != Color3B::white() || c.color.a != 255;
    if (!modulated && texture.isOneOpaqueColor()) return true;  // filled
    const SDL_Rect to = truncated(c.dest);
    if (to.w == c.source.w && to.h == c.source.h) return true;  // copied or blended pixel for pixel
    // Scaled: SDL samples a cut copy otherwise (a small picture blown up may
    // come out empty), the kept stretch does not; a picture may refuse to keep one.
    SDL_Rect clip = bounds;
    if (c.clipped && !SDL_IntersectRect(&c.clip, &bounds, &clip)) return true;
    return stretchesInSoftware(texture, c.source, to, true, clip) &&
           (texture.isOneColor() || texture.stretched(c.source, to.w, to.h));
}

bool Renderer::stretchesInSoftware(const Texture& texture, const SDL_Rect& source, const SDL_Rect& to, bool clipped,
                                   const SDL_Rect& clip) const {
    SDL_Surface* target = softwareTarget_;
    SDL_Surface* picture = texture.surface();
    if (!target || !picture || picture->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        target->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    if (to.w <= 0 || to.h <= 0 || (to.w == source.w && to.h == source.h)) return false;
    SDL_Rect whole{0, 0, picture->w, picture->h}, bounds{0, 0, target->w, target->h}, area = bounds;
    if (!inside(source, whole)) return false;
    // A copy cut by the target's edge SDL stretches whole first and copies
    // the part on the target, clip or none; one inside the target it stretches
    // only as far as its clip lets it, which samples the picture otherwise.
    if (!inside(to, bounds)) return true;
    if (clipped && !SDL_IntersectRect(&clip, &bounds, &area)) return false;
    return inside(to, area);
}

bool Renderer::endFrame() {
    recording_ = false;
    clips_.clear();
    if (sameAsLastFrame()) {
        commands_.clear();
        damage_.clear();
        return false;
    }
    const SDL_Rect bounds = targetBounds();
    bool partial = findDamage(bounds);
    // A list scrolled damages all of it; moving its pixels may leave far less to draw.
    ScrollMove move;
    // Once a move is chosen, damage_ holds what it leaves to draw.
    bool damageKnown = targetKeepsLastFrame(bounds);
    if (findScrollMove(bounds, partial, move)) {
        partial = movePixels(move);
        if (!partial) move = {};
        damageKnown = partial;
    }
    if (partial) {
        for (const SDL_Rect& area : damage_.rects()) drawWithin(area, true);
        if (move.area.w > 0) damage_.add(move.area);
    } else if (!damageKnown || !drawAroundDamage(bounds)) {
        damage_.clear();
        damage_.add(bounds);
        drawWithin(bounds, false);
    }
    limited_ = false;
    clips_.clear();
    SDL_RenderSetClipRect(sdl_, nullptr);
    lastCommands_.swap(commands_);
    lastClearColor_ = clearColor_;
    lastBounds_ = bounds;
    haveLastFrame_ = true;
    commands_.clear();
    return true;
}

bool Renderer::drawAroundDamage(const SDL_Rect& bounds) {
    // Past half the target, the damage's rectangles would draw what they
    // share again and again; but the pixels outside them all still hold the
    // last frame. One rectangle around them is drawn, and shown, when it
    // leaves out enough of the target (the bars above and below a list).
    const std::vector<SDL_Rect>& rects = damage_.rects();
    if (rects.empty()) return false;
    SDL_Rect box = rects.front();
    for (const SDL_Rect& r : rects) SDL_UnionRect(&box, &r, &box);
    damage_.clear();
    damage_.add(box);
    widenForCutSensitiveDraws(bounds);
    constexpr int64_t kMostOfTarget = 9;  // tenths
    if (damage_.area() * 10 > static_cast<int64_t>(bounds.w) * bounds.h * kMostOfTarget) return false;
    for (const SDL_Rect& area : damage_.rects()) drawWithin(area, true);
    return true;
}

void Renderer::drawWithin(const SDL_Rect& area, bool limited) {
    std::vector<Fate> fates;
    const bool areaCovered = findCovered(fates, area);
    limited_ = limited;
    limit_ = area;
    clips_.clear();
    if (!areaCovered && !writeInSoftware(area, clearColor_)) {
        // SDL's clear ignores the clip: an area of its own is filled instead,
        // as unblended as the clear.
        SDL_SetRenderDrawColor(sdl_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
        if (limited) {
            SDL_RenderSetClipRect(sdl_, &area);
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(sdl_, &area);
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        } else {
            SDL_RenderSetClipRect(sdl_, nullptr);
            SDL_RenderClear(sdl_);
        }
    }
    bool clipSet = false, clipOn = false;
    SDL_Rect clipNow{};
    for (size_t i = 0; i < commands_.size(); ++i) {
        if (fates[i] != Fate::Drawn) {
            if (fates[i] == Fate::Covered) ++counts_.covered;
            continue;
        }
        const Command& c = commands_[i];
        // SDL's draws keep to the draw's clip and the area; the software ones
        // read the draw's own clip from the stack and the area from limit_.
        bool on = c.clipped;
        SDL_Rect clip = c.clip;
        if (limited) {
            if (!on || !SDL_IntersectRect(&c.clip, &area, &clip)) clip = area;
            on = true;
        }
        if (!clipSet || on != clipOn || (on && !SDL_RectEquals(&clip, &clipNow))) {
            clipSet = true;
            clipOn = on;
            clipNow = clip;
            SDL_RenderSetClipRect(sdl_, clipOn ? &clipNow : nullptr);
        }
        clips_.assign(c.clipped ? 1 : 0, Rect(static_cast<float>(c.clip.x), static_cast<float>(c.clip.y),
                                              static_cast<float>(c.clip.w), static_cast<float>(c.clip.h)));
        if (drawOverdrawn(fates, i, area)) {
            clipSet = false;  // its parts set clips of their own
            continue;
        }
        execute(c);
    }
}

void Renderer::execute(const Command& c) {
    if (c.texture)
        copyTexture(*c.texture, c.source, c.dest, c.color.rgb(), c.color.a, c.flipX, c.flipY);
    else
        fillPixels(c.dest, c.color);
}

bool Renderer::blendInSoftware(const Texture& texture, const SDL_Rect& source, const SDL_FRect& dest, Color3B tint,
                               uint8_t opacity) {
    SDL_Surface* picture = texture.surface();
    SDL_Surface* target = softwareTarget_;
    if (!target || !picture || picture->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        target->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    // The rectangles exactly as SDL's software renderer forms them: the source
    // cut to the picture, the destination truncated to whole pixels; a size
    // change means a scaled copy, which stays with SDL.
    SDL_Rect whole{0, 0, picture->w, picture->h}, from;
    if (!SDL_IntersectRect(&source, &whole, &from)) return true;
    SDL_Rect to{static_cast<int>(dest.x), static_cast<int>(dest.y), static_cast<int>(dest.w), static_cast<int>(dest.h)};
    if (to.w != from.w || to.h != from.h) return false;
    SDL_Rect bounds{0, 0, target->w, target->h}, clip, area = bounds, visible;
    if (clipPixels(clip) && !SDL_IntersectRect(&clip, &bounds, &area)) return true;
    if (limited_ && !SDL_IntersectRect(&area, &limit_, &area)) return true;
    if (!SDL_IntersectRect(&to, &area, &visible)) return true;
    // Earlier draws may still wait in SDL's queue; they go first.
    SDL_RenderFlush(sdl_);
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    const auto* srcPixels = static_cast<const uint8_t*>(picture->pixels) +
                            (from.y + visible.y - to.y) * picture->pitch + (from.x + visible.x - to.x) * 4;
    auto* dstPixels = static_cast<uint8_t*>(target->pixels) + visible.y * target->pitch + visible.x * 4;
    // An opaque picture's runs are its rows: it needs no map.
    const software_blend::Picture part{srcPixels, picture->pitch, texture.isOpaque() ? nullptr : &texture.alphaRuns(),
                                       from.x + visible.x - to.x, from.y + visible.y - to.y};
    if (tint == Color3B::white() && opacity == 255 && texture.isOpaque())
        software_blend::copy(srcPixels, picture->pitch, dstPixels, target->pitch, visible.w, visible.h);
    else if (tint == Color3B::white() && opacity == 255)
        software_blend::blendPlain(part, dstPixels, target->pitch, visible.w, visible.h);
    else
        software_blend::blendModulated(part, dstPixels, target->pitch, visible.w, visible.h,
                                       {tint.r, tint.g, tint.b, opacity});
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return true;
}

bool Renderer::copyStretchedInSoftware(Texture& texture, const SDL_Rect& source, const SDL_FRect& dest, Color3B tint,
                                       uint8_t opacity) {
    // The destination as SDL's software renderer truncates it. SDL stretches
    // a copy that lies wholly inside its clip, or one cut by the target's
    // edge, to its size first and then copies or blends what is on the target:
    // so does this, from a stretch kept from the last frame. A copy inside the
    // target cut by its clip is stretched differently: SDL's.
    const SDL_Rect to = truncated(dest);
    SDL_Rect clip{};
    const bool clipped = clipPixels(clip);
    if (!stretchesInSoftware(texture, source, to, clipped, clip)) return false;
    const bool modulated = tint != Color3B::white() || opacity != 255;
    // One colour stretched is that pixel everywhere: a row of it stands for
    // the stretch (a dimming layer blown up from one pixel over the screen
    // would take a stretch of the screen's size, SDL's as well as one kept).
    std::vector<uint32_t> row;
    SDL_Surface* stretched = nullptr;
    if (texture.isOneColor() && (modulated || !texture.isOpaque())) {
        row.assign(static_cast<size_t>(to.w), texture.onePixel());
    } else {
        stretched = texture.stretched(source, to.w, to.h);
        if (!stretched) return false;
        SDL_SetSurfaceBlendMode(stretched, !modulated && texture.isOpaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(stretched, tint.r, tint.g, tint.b);
        SDL_SetSurfaceAlphaMod(stretched, opacity);
    }
    // Earlier draws may still wait in SDL's queue; they go first. The
    // target's own clip is whatever SDL's last draw left there: the part of
    // the stretch within the target, the clip and the damage rectangle is cut
    // here.
    SDL_RenderFlush(sdl_);
    SDL_Rect part{0, 0, softwareTarget_->w, softwareTarget_->h};
    if (clipped && !SDL_IntersectRect(&part, &clip, &part)) return true;
    if (limited_ && !SDL_IntersectRect(&part, &limit_, &part)) return true;
    if (!SDL_IntersectRect(&to, &part, &part)) return true;
    SDL_Rect from{part.x - to.x, part.y - to.y, part.w, part.h};
    SDL_Surface* target = softwareTarget_;
    if (stretched && (stretched->format->format != SDL_PIXELFORMAT_ARGB8888 ||
                      (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)))
        return SDL_LowerBlit(stretched, &from, target, &part) == 0;
    if (!stretched && SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    // A copy or a blend as SDL's blit would make it, a few pixels at a time;
    // the copy through the cache, as in blendInSoftware.
    const auto* srcPixels =
        stretched ? static_cast<const uint8_t*>(stretched->pixels) + from.y * stretched->pitch + from.x * 4
                  : reinterpret_cast<const uint8_t*>(row.data() + from.x);
    const int srcPitch = stretched ? stretched->pitch : 0;
    auto* dstPixels = static_cast<uint8_t*>(target->pixels) + part.y * target->pitch + part.x * 4;
    if (stretched && !modulated && texture.isOpaque())
        software_blend::copy(srcPixels, srcPitch, dstPixels, target->pitch, part.w, part.h);
    else if (modulated)
        software_blend::blendModulated(srcPixels, srcPitch, dstPixels, target->pitch, part.w, part.h,
                                       {tint.r, tint.g, tint.b, opacity});
    else
        software_blend::blendPlain(srcPixels, srcPitch, dstPixels, target->pitch, part.w, part.h);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return true;
}

void Renderer::fillRect(const Affine& world, const Rect& rect, Color4B color) {
    if (color.a == 0) return;
    Rect px = toPixels(world.applyToRect(rect));
    SDL_FRect d{px.origin.x, px.origin.y, px.size.width, px.size.height};
    if (recording_)
        record(nullptr, {}, d, color, false, false);
    else
        fillPixels(d, color);
}

void Renderer::fillPixels(const SDL_FRect& d, Color4B color) {
    ++counts_.fills;
    if (color.a == 255 && softwareTarget_) {
        // The rectangle as SDL's software renderer forms it, within the clip
        // and the damage rectangle.
        SDL_Rect r{static_cast<int>(d.x), static_cast<int>(d.y), std::max(static_cast<int>(d.w), 1),
                   std::max(static_cast<int>(d.h), 1)};
        SDL_Rect clip;
        if (clipPixels(clip) && !SDL_IntersectRect(&r, &clip, &r)) return;
        if (limited_ && !SDL_IntersectRect(&r, &limit_, &r)) return;
        if (writeInSoftware(r, color)) return;
    }
    // An opaque colour replaces what is there: SDL then writes it unblended.
    if (color.a == 255) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(sdl_, &d);
    if (color.a == 255) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

bool Renderer::writeInSoftware(const SDL_Rect& rect, Color4B color) {
    SDL_Surface* target = softwareTarget_;
    if (!target || target->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    SDL_Rect bounds{0, 0, target->w, target->h}, r;
    if (!SDL_IntersectRect(&rect, &bounds, &r)) return true;
    // A small area costs SDL more to set up than to fill, and SDL fills a
    // large one past the cache, where every picture drawn over it then reads
    // it back from memory.
    // Earlier draws may still wait in SDL's queue; they go first.
    SDL_RenderFlush(sdl_);
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    const Uint32 pixel = static_cast<Uint32>(color.a) << 24 | static_cast<Uint32>(color.r) << 16 |
                         static_cast<Uint32>(color.g) << 8 | color.b;
    software_blend::fill(static_cast<uint8_t*>(target->pixels) + r.y * target->pitch + r.x * 4, target->pitch, r.w, r.h,
                         pixel);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return true;
}

void Renderer::pushClip(const Rect& worldRect) {
    Rect px = toPixels(worldRect);
    if (!clips_.empty()) {
        const Rect& outer = clips_.back();
        float x0 = std::max(px.minX(), outer.minX()), y0 = std::max(px.minY(), outer.minY());
        float x1 = std::min(px.maxX(), outer.maxX()), y1 = std::min(px.maxY(), outer.maxY());
        // An empty intersection is still pushed, with size 0, so that every pushClip keeps its
        // popClip: an outer clip ending at 100 and a new one starting at 150 give width 0.
        px = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(px);
    applyClip();
}

void Renderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

bool Renderer::clipPixels(SDL_Rect& out) const {
    if (clips_.empty()) return false;
    const Rect& c = clips_.back();
    // Rounds outwards so that partly clipped pixels stay visible: 10.2 to 20.1 becomes 10 to 21.
    int x0 = static_cast<int>(std::floor(c.minX())), y0 = static_cast<int>(std::floor(c.minY()));
    int x1 = static_cast<int>(std::ceil(c.maxX())), y1 = static_cast<int>(std::ceil(c.maxY()));
    // SDL treats an empty clip rectangle as "no clipping": keep one pixel off-screen instead.
    out = x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-2, -2, 1, 1};
    return true;
}

void Renderer::applyClip() {
    if (recording_) return;  // each draw keeps its clip until the frame is drawn
    SDL_Rect r;
    SDL_RenderSetClipRect(sdl_, clipPixels(r) ? &r : nullptr);
}

SDL_Surface* Renderer::unscaledTarget() const {
    int logicalW = 0, logicalH = 0;
    SDL_RenderGetLogicalSize(sdl_, &logicalW, &logicalH);
    if (!softwareTarget_ || logicalW > 0 || logicalH > 0) return nullptr;
    return softwareTarget_->w >= static_cast<int>(frame_.width) && softwareTarget_->h >= static_cast<int>(frame_.height)
               ? softwareTarget_
               : nullptr;
}

SDL_Surface* Renderer::readPixels(uint32_t pixelFormat) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    // A window's frame surface holds the navigation bar below the frame.
    SDL_Rect part{0, 0, std::min(w, static_cast<int>(frame_.width)), std::min(h, static_cast<int>(frame_.height))};
    // A window scales its logical size to fit and draws more than the frame
    // there (the navigation bar, bars beside it): only the frame is read.
    int logicalW = 0, logicalH = 0;
    SDL_RenderGetLogicalSize(sdl_, &logicalW, &logicalH);
    if (logicalW > 0 && logicalH > 0) {
        float sx = 1, sy = 1;
        SDL_RenderGetScale(sdl_, &sx, &sy);
        SDL_Rect viewport{};
        SDL_RenderGetViewport(sdl_, &viewport);
        part = {static_cast<int>(std::lround(static_cast<float>(viewport.x) * sx)),
                static_cast<int>(std::lround(static_cast<float>(viewport.y) * sy)),
                static_cast<int>(std::lround(frame_.width * sx)), static_cast<int>(std::lround(frame_.height * sy))};
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, pixelFormat);
    if (!surface) return nullptr;
    if (SDL_RenderReadPixels(sdl_, &part, pixelFormat, surface->pixels, surface->pitch) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace eng
