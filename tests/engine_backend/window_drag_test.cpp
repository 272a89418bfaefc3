// A drag in the window: of the mouse's moves read at once only the last
// reaches the game, between the press and the release, which keep their order.
#include "../engine_scene/engine_fixture.h"

#include "engine/backend/backend.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"

#include <SDL.h>

#include <string>
#include <vector>

using namespace eng;

namespace {

void pushButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

class WindowDragTest : public EngineTest {};

TEST_F(WindowDragTest, MovesReadAtOnceReachTheGameAsTheLastOfThem) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    log::setEchoToStderr(false);
    auto backend = createWindowBackend({120, 200}, "drag");
    log::setEchoToStderr(true);
    ASSERT_TRUE(backend);
    Node* area = Node::create();
    area->setContentSize({640, 960});
    runScene()->addChild(area);
    std::vector<std::string> heard;
    auto say = [&heard](const char* what, Touch* t) {
        heard.push_back(std::string(what) + " " + std::to_string(static_cast<int>(t->getLocation().y)));
    };
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        say("began", t);
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) { say("moved", t); };
    listener->onTouchEnded = [&](Touch* t, Event*) { say("ended", t); };
    director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, area);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // Window y down, design y up from the 960-unit frame's bottom.
    pushButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    for (int y : {20, 30, 40}) pushMove(10, y);
    backend->pollEvents({});
    pushMove(10, 50);
    pushMove(10, 60);
    pushButton(SDL_MOUSEBUTTONUP, 10, 60);
    pushMove(10, 70);  // no longer dragging: not a touch
    backend->pollEvents({});
    EXPECT_EQ(heard, (std::vector<std::string>{"began 950", "moved 920", "moved 900", "ended 900"}));

    backend.reset();
    SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);  // the window sets it for the whole process
}

}  // namespace
