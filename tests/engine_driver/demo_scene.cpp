// Demo scene: see demo_scene.h.
#include "demo_scene.h"

#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/key_code.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"

#include <SDL.h>

namespace eng {

namespace {

// A white square with a darker border; sprites tint it.
Texture* makeSquare(int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 160, 160, 160, 255));
    // Leaves a border 4 pixels wide: at size 64 the white inside is 56 by 56. The size has to be
    // above 8 for any inside to remain.
    SDL_Rect inner{4, 4, size - 8, size - 8};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    Texture* t = Texture::createFromSurface(s);
    // The surface is freed only after the texture was made from it, and also when that failed and
    // t is null.
    SDL_FreeSurface(s);
    return t;
}

Sprite* coloured(Texture* texture, Color3B colour, Vec2 at, float scale) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setColor(colour);
    sprite->setPosition(at);
    sprite->setScale(scale);
    return sprite;
}

// The first entry is the square's colour before any tap; the tap handler's modulus of 4 has to
// match the number of entries.
constexpr Color3B kSquareColours[] = {{230, 80, 120}, {80, 180, 230}, {120, 210, 90}, {240, 200, 60}};

}  // namespace

DemoScene* DemoScene::create() { return makeAutoreleased<DemoScene>(); }

bool DemoScene::init() {
    Size visible = Director::instance().getVisibleSize();
    Texture* square = makeSquare(64);
    // Without the texture there is nothing to build sprites from, so init fails before any child
    // is added.
    if (!square) return false;

    Sprite* backdrop = coloured(square, {40, 36, 60}, {visible.width / 2, visible.height / 2}, 1);
    // The texture is 64 pixels a side, so a visible width of 640 gives a factor of 10. The
    // position in the middle covers the area because the sprite is anchored at its centre.
    backdrop->setScaleX(visible.width / 64);
    backdrop->setScaleY(visible.height / 64);
    addChild(backdrop, -1);

    // Three overlapping squares: z-order over insertion order, and opacity.
    addChild(coloured(square, {250, 120, 80}, {200, visible.height - 220}, 2), 2);
    addChild(coloured(square, {90, 200, 160}, {260, visible.height - 260}, 2), 1);
    Sprite* faded = coloured(square, {120, 120, 250}, {320, visible.height - 300}, 2);
    faded->setOpacity(128);
    addChild(faded, 3);

    Sprite* mover = coloured(square, {255, 230, 120}, {120, visible.height / 2}, 1);
    mover->setName("mover");
    addChild(mover, 4);
    // The two moves cancel out, +400 and then -400, so the endless repetition does not drift. One
    // round takes 1.5 + 0.3 + 1.5 + 0.3 = 3.6 seconds.
    mover->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1.5f, {400, 0}), FadeTo::create(0.3f, 90),
                                                            MoveBy::create(1.5f, {-400, 0}), FadeIn::create(0.3f))));

    Sprite* button = coloured(square, kSquareColours[0], kSquareCentre, 2.5f);
    button->setName("square");
    button->setTexture(square, "demo/square.png");  // named, so scripts can find it by its picture
    addChild(button, 5);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [button](Touch* touch, Event*) {
        return button->containsWorldPoint(touch->getLocation());
    };
    listener->onTouchEnded = [this, button](Touch* touch, Event*) {
        // A touch that began on the square but is released elsewhere is no tap, so the place is
        // checked again here.
        if (!button->containsWorldPoint(touch->getLocation())) return;
        ++taps_;
        // taps_ is already raised, so the first tap shows colour 1 and the fourth comes back to
        // colour 0.
        button->setColor(kSquareColours[taps_ % 4]);
        // The headless runs in script_test.cpp search the log for this wording, as they do for the
        // back key's line below.
        log::info("Demo: square tapped %d times", taps_);
    };
    Director::instance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](int code, Event*) {
        if (code == KeyCode::Back) log::info("Demo: back key");
    };
    Director::instance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

bool DemoApp::applicationDidFinishLaunching() {
    Director& director = Director::instance();
    Size frame = director.getFrameSize();
    // Tablet shapes show the whole design height, phones the whole width.
    bool tablet = frame.height / frame.width < 1.5f;
    // A frame of 768 x 1024 has a ratio of about 1.33 and counts as a tablet; 640 x 1386 has about
    // 2.17 and counts as a phone.
    director.setDesignResolutionSize(640, 960, tablet ? ResolutionPolicy::FixedHeight : ResolutionPolicy::FixedWidth);
    director.setAnimationInterval(1.0 / 60);
    DemoScene* scene = DemoScene::create();
    if (!scene) return false;
    director.runWithScene(scene);
    return true;
}

}  // namespace eng
