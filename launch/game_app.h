// GameApp: the application delegate. Launch sets the 640 x 960 design
// resolution (fixed width on phones, fixed height on tablets, whose frame is
// less than 1.5 times as tall as wide) and runs the splash; the game context
// (release mode) is built once the splash is on screen, since it calls the
// Java side. Going to the background pauses ads and audio and
// schedules the reminders; returning resumes them, may offer the weekly
// social dialog and counts the returns that request an interstitial.
//
//   GameApp app;
//   return eng::Application::main(app, argc, argv);
#pragma once

#include "engine/app/application.h"
#include "engine/scene/director.h"

class GameApp : public eng::ApplicationDelegate {
public:
    struct ContextAttributes {
        int red, green, blue, alpha, depth, stencil;
    };
    static constexpr ContextAttributes kContextAttributes{8, 8, 8, 8, 24, 8};

    // Fixed height when h / w < 1.5 (a tablet), else fixed width.
    static eng::ResolutionPolicy policyForFrame(eng::Size frame);
    // The folders the game's files are found in: its content, then its
    // pictures. Launch adds them; so may what runs before it. Adding them
    // again changes nothing.
    static void addSearchPaths();

    void initContextAttributes() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
