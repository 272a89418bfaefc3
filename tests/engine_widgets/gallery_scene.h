// The widget gallery: one screen with every widget of the engine, in Chinese
// and Latin text, drawn from pictures it makes itself (so it needs no
// artworks). The widget_gallery program shows it; tests/e2e/gallery.script
// drives and shoots it.
//
//   gallery::GalleryApp app;
//   return eng::Application::main(app, argc, argv);
#pragma once

#include "engine/app/application.h"
#include "engine/scene/scene.h"

namespace gallery {

class GalleryScene : public eng::Scene {
public:
    static GalleryScene* create();
    bool init() override;
    const char* typeName() const override { return "GalleryScene"; }
};

class GalleryApp : public eng::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override;
};

}  // namespace gallery
