// The engine's services in their order: see engine.h.
#include "engine/app/engine.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/ref.h"
#include "engine/input/text_input.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/overlay.h"
#include "engine/scene/texture.h"
#include "engine/services/audio_player.h"
#include "engine/services/device.h"
#include "engine/services/file_utils.h"
#include "engine/services/http_client.h"
#include "engine/services/settings_store.h"
#include "engine/widgets/font_library.h"

#include <cstdlib>
#include <iterator>

namespace eng {
namespace {

Engine* running = nullptr;

struct Service {
    void (*start)();  // null: started on first use
    void (*stop)();
    void (*restart)();
};

template <typename S>
constexpr Service service() {
    return {[] { ServiceSlot<S>::start(); }, [] { ServiceSlot<S>::stop(); }, [] { ServiceSlot<S>::restart(); }};
}

// Labels kept by the game's own objects point at the open fonts: the library stays, its registrations go.
template <>
constexpr Service service<FontLibrary>() {
    return {[] { ServiceSlot<FontLibrary>::start(); }, [] { ServiceSlot<FontLibrary>::stop(); },
            [] { FontLibrary::instance().forgetRegistrations(); }};
}

// Other threads post to the queue at any time (the Java side): it stays, its tasks go.
template <>
constexpr Service service<MainThreadQueue>() {
    return {[] { ServiceSlot<MainThreadQueue>::start(); }, [] { ServiceSlot<MainThreadQueue>::stop(); },
            [] {
                MainThreadQueue& queue = MainThreadQueue::instance();
                queue.clear();
                queue.markMainThread();
            }};
}

// The HTTP client loads the network library when made: a tool that sends nothing does not pay for it.
template <>
constexpr Service service<HttpClient>() {
    return {nullptr, [] { ServiceSlot<HttpClient>::stop(); }, [] { ServiceSlot<HttpClient>::restart(); }};
}

// Those after the clock, in their start order.
constexpr Service kServices[] = {
    service<MainThreadQueue>(), service<AutoreleasePool>(), service<Device>(),      service<FileUtils>(),
    service<SettingsStore>(),   service<HttpClient>(),      service<AudioPlayer>(), service<TextureCache>(),
    service<FontLibrary>(),     service<Overlay>(),         service<TextInput>(),   service<Director>(),
};

}  // namespace

Engine::Engine() {
    if (running) {
        log::error("Engine: a second engine while one runs");
        std::abort();
    }
    running = this;
    ServiceSlot<Clock>::start();
    for (const Service& each : kServices)
        if (each.start) each.start();
}

Engine::~Engine() {
    for (auto each = std::rbegin(kServices); each != std::rend(kServices); ++each) each->stop();
    running = nullptr;
}

Engine* Engine::current() { return running; }

void Engine::resetForTest() {
    for (auto each = std::rbegin(kServices); each != std::rend(kServices); ++each) each->restart();
    // What the clock's constructor does; the clock itself stays (see engine.h).
    Clock::instance().useRealTime(1.0);
}

}  // namespace eng
