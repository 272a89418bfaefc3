// The widget gallery program: every widget of the engine on one screen, with
// Chinese and Latin text, for looking at and for end-to-end scripts.
//
//   widget_gallery                                   # in a window
//   widget_gallery --headless --script gallery.script
#include "engine/app/application.h"
#include "gallery_scene.h"
#include "ui/fonts.h"

int main(int argc, char** argv) {
    eng::Application::setNames("widget_gallery", "Widget gallery");
    fonts::registerFonts();
    gallery::GalleryApp app;
    return eng::Application::main(app, argc, argv);
}
