// DesktopGameApp: the application delegate of the desktop build. It wraps the
// game's own delegate and first does what the phone would have done for the
// game: it starts the Java side (its VM on a thread of its own), registers the
// sibling apps' schemes with the device's opener, and installs the review
// prompt's script line and key and the scripts' reader of saved values. The
// game's own work that should overlap the VM's start (the content check, the
// first decodes) runs next and may stop the launch; then the game launches.
// Going to the background and back is the game's alone.
//
//   GameApp game;
//   DesktopGameApp app(game, {HEARTLINE_VERSION, {kSiblingAppScheme}, prepareGame});
//   return eng::Application::main(app, argc, argv);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/app/application.h"

class DesktopGameApp : public eng::ApplicationDelegate {
public:
    struct Settings {
        std::string packageVersion;
        // The apps of the same maker the game may open by their scheme.
        std::vector<std::string> siblingAppSchemes;
        // Runs while the VM starts; false stops the launch.
        std::function<bool()> whileJavaStarts;
    };

    DesktopGameApp(eng::ApplicationDelegate& game, Settings settings);

    void initContextAttributes() override { game_.initContextAttributes(); }
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override { game_.applicationDidEnterBackground(); }
    void applicationWillEnterForeground() override { game_.applicationWillEnterForeground(); }

private:
    eng::ApplicationDelegate& game_;
    Settings settings_;
};
