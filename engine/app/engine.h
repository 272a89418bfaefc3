// The engine's services, owned in one place: started in the order in which
// they need each other, stopped in reverse, and put back to their freshly
// started state in one call between tests.
//
// Start order (the HTTP client starts at its first use, in its place: it
// loads the network library); each service may use those before it, at its
// start and at its stop:
//   Clock, MainThreadQueue, AutoreleasePool, Device, FileUtils, SettingsStore,
//   HttpClient, AudioPlayer, TextureCache, FontLibrary, Overlay, TextInput,
//   Director
// Stopping goes the other way, so the director releases its scenes (and with
// them the pictures of the texture cache, the fonts of the labels, the
// overlay's nodes and the release pool's objects) while all of those are
// still there, and the HTTP client joins its worker before the main-thread
// queue that the worker posts its answers to is gone.
//
// Why it is shaped so:
// - The services live in the layers below this one, which may not include
//   it: each X::instance() reaches its service through its own slot
//   (engine/base/service_slot.h) that the engine fills, and no game call
//   changes. A slot the engine did not fill starts its service on first use,
//   so each layer's tests run without the whole engine.
// - The game's objects keep references to services across tests (the data
//   manager holds the settings store; labels hold their fonts), so a reset
//   makes each service again at its own address rather than a new one.
// - The clock is started with the others but never stopped: the Java side's
//   threads read and wait on it until the process ends, after the engine.
// - The main-thread queue stays at a reset too, only emptied: other threads
//   (the Java side's) post to it at any time.
// - The fonts already open stay open at a reset (labels kept by the game's
//   own objects point at them); everything registered (names, the default
//   font, fallback faces, the preferred family) is forgotten.
// - The application is not one of the services: the program makes it, with
//   its delegate and options, and runs it inside the engine's life.
//
// One engine at a time: the slots are the process's.
//
//   int main(int argc, char** argv) {
//       // Lives until the process ends: exit handlers still reach the services.
//       static eng::Engine engine;
//       ...
//   }
//   engine.resetForTest();  // a fixture, before each test
#pragma once

namespace eng {

class Engine {
public:
    // Starts every service in order; one already started by an early call is
    // kept as it is. A second engine while one runs is a programming error.
    Engine();
    // Stops the services in reverse order (all but the clock).
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine, or null.
    static Engine* current();

    // Every service back to its freshly started state, in the stop order: what
    // the director's scene holds is released before the services it holds it
    // from. The clock runs on real time again; the main-thread tasks not yet
    // run and the HTTP requests still in flight are dropped (a task left by
    // the test before may hold what that test destroyed); the settings store
    // is closed (its lock released, its last saves synced); search paths, the
    // data folder, language, open command, app schemes, audio, cached
    // pictures, registered fonts, the overlay, the text focus and the
    // director's scenes, frame and design resolution are back to their
    // defaults.
    void resetForTest();
};

}  // namespace eng
