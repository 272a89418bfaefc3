// The phone's navigation bar, which a window draws below the game's frame
// (never over it) as a phone's system does: a dark strip with a Back button,
// a triangle pointing left, that sends the back key. Coordinates are the
// window renderer's logical pixels: the frame from the top, the bar under it.
//
//   NavigationBar bar(frameWidth, frameHeight);
//   SDL_RenderSetLogicalSize(sdl, frameWidth, bar.bottom());
//   if (bar.backButtonHolds(x, y)) ...;   bar.draw(sdl);
#pragma once

struct SDL_Renderer;

namespace eng {

class NavigationBar {
public:
    // The bar's height for a frame this wide: Android's 48 dp on a 360 dp wide phone.
    static int heightFor(int frameWidth);

    NavigationBar(int frameWidth, int frameHeight);
    int top() const { return top_; }
    int bottom() const { return top_ + height_; }
    bool holds(int x, int y) const { return y >= top_ && y < bottom() && x >= 0 && x < width_; }
    bool backButtonHolds(int x, int y) const;

    // The button shows pressed while the mouse holds it down.
    void setBackPressed(bool pressed) { backPressed_ = pressed; }
    bool backPressed() const { return backPressed_; }
    // Draws over whatever the bar's strip holds; the renderer's clip and colour are restored.
    void draw(SDL_Renderer* sdl) const;

private:
    int width_, top_, height_;
    bool backPressed_ = false;
};

}  // namespace eng
