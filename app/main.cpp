// The heartline executable. For now it shows the engine's demo scene through
// the common run modes (window, or --headless --script FILE).
#include "engine/driver/demo_scene.h"

int main(int argc, char** argv) {
    eng::DemoApp app;
    return eng::Application::main(app, argc, argv);
}
