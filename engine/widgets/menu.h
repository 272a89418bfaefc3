// Menus of tappable items, for overlays such as the house ad: a Menu node
// takes the touches on its enabled items; an item is selected while pressed
// and activated (its callback runs) on a release inside it.
//
//   auto* close = eng::MenuItemImage::create("Ads/btn_close_off.png", "Ads/btn_close_on.png",
//                                            [](eng::Ref*) { closeOverlay(); });
//   auto* menu = eng::Menu::create({backdrop, picture, close});
//   menu->setPosition(0, 0);
//   layer->addChild(menu, 10001);
//
// The menu's origin is its bottom-left corner (items are placed in its space)
// and it starts at the centre of the screen, as on the phone. Touches that
// meet no enabled, visible item pass through; taken ones are swallowed. A
// disabled item draws its disabled picture (or the normal one without it).
#pragma once

#include "engine/scene/node.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace eng {

class EventListenerTouchOneByOne;
class Texture;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void setEnabled(bool enabled) { changeTo(enabled_, enabled); }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    virtual void selected() { changeTo(selected_, true); }
    virtual void unselected() { changeTo(selected_, false); }
    // Runs the callback (when enabled).
    virtual void activate();

protected:
    MenuItem();

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemImage : public MenuItem {
public:
    // Null (with a log line) when the normal picture is missing.
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Callback callback);

    void draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "MenuItemImage"; }
    std::string_view pictureName() const override;

private:
    MenuItemImage() = default;
    int shown() const;
    RefPtr<Texture> pictures_[3];  // normal, selected, disabled
    std::string files_[3];
};

class Menu : public Node {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    const char* typeName() const override { return "Menu"; }

private:
    Menu();
    MenuItem* itemAt(Vec2 worldPoint);

    RefPtr<EventListenerTouchOneByOne> listener_;
    RefPtr<MenuItem> pressed_;
    bool enabled_ = true;
};

}  // namespace eng
