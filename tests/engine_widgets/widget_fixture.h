// Shared set-up of the widget tests: a clean director with a running scene,
// plain pictures made on the fly in a temporary folder on the search path,
// and touches fed through the event dispatcher between frames.
#pragma once

#include "../engine_scene/engine_fixture.h"

#include "engine/base/color.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/capture.h"
#include "engine/scene/texture.h"
#include "engine/services/file_utils.h"
#include "ui/fonts.h"

#include <SDL.h>

#include <filesystem>
#include <string>
#include <unistd.h>

class WidgetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The game's table of fonts: these tests measure text in the faces the screens use.
        fonts::registerFonts();
        dir_ = std::filesystem::temp_directory_path() / ("engine_widgets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        auto& files = eng::FileUtils::instance();
        savedPaths_ = files.searchPaths();
        files.addSearchPath(dir_.string(), true);
        scene_ = runScene();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Pictures of the same name differ between tests.
        eng::TextureCache::instance().removeAllTextures();
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        std::filesystem::remove_all(dir_);
    }

    // A one-colour picture file of that size; returns its name for the search path.
    std::string picture(const std::string& name, int w, int h, eng::Color4B c = {200, 80, 80, 255}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        eng::savePng(s, (dir_ / name).string());
        SDL_FreeSurface(s);
        return name;
    }

    static eng::EventDispatcher& input() { return *director().getEventDispatcher(); }
    static void press(eng::Vec2 at) { input().touch(eng::TouchPhase::Began, 0, at); }
    static void moveTo(eng::Vec2 at) { input().touch(eng::TouchPhase::Moved, 0, at); }
    static void release(eng::Vec2 at) { input().touch(eng::TouchPhase::Ended, 0, at); }
    static void tap(eng::Vec2 at) {
        press(at);
        frames(1);
        release(at);
        frames(1);
    }
    // A drag in steps of one frame each, released at the end.
    static void drag(eng::Vec2 from, eng::Vec2 to, int steps) {
        press(from);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            moveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
        release(to);
    }

    std::filesystem::path dir_;
    std::vector<std::string> savedPaths_;
    eng::Scene* scene_ = nullptr;
};
