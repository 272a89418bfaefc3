// Menus and menu items: see menu.h.
#include "engine/widgets/menu.h"

#include "engine/input/event.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/director.h"
#include "engine/scene/renderer.h"
#include "engine/scene/texture.h"

namespace eng {

// --- MenuItem

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    Callback call = callback_;  // the callback may replace itself
    call(this);
}

// --- MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback) {
    // An empty disabled name leaves the third picture null, so shown() falls back to the normal
    // one for a disabled item.
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    // Loaded before the item is made, so a missing normal picture returns null without leaving a
    // half-built item behind.
    Texture* picture = TextureCache::instance().addImage(normal);
    if (!picture) return nullptr;
    MenuItemImage* item = autoreleased(new MenuItemImage());
    const std::string* names[3] = {&normal, &selected, &disabled};
    for (int i = 0; i < 3; ++i) {
        // Empty names are not looked up. A selected or disabled picture that fails to load leaves
        // its slot null and its file name empty, and the item is still created.
        Texture* t = names[i]->empty() ? nullptr : TextureCache::instance().addImage(*names[i]);
        item->pictures_[i] = RefPtr<Texture>(t);
        drawChanges::note();
        if (t) item->files_[i] = *names[i];
    }
    item->setContentSize(picture->getContentSize());
    item->setCallback(std::move(callback));
    return item;
}

// Disabled wins over selected, and a state without a picture falls back to the normal one: a
// pressed item with no selected picture has state 1, finds pictures_[1] null and shows 0.
int MenuItemImage::shown() const {
    int state = !isEnabled() ? 2 : isSelected() ? 1 : 0;
    return pictures_[state] ? state : 0;
}

std::string_view MenuItemImage::pictureName() const { return files_[shown()]; }

void MenuItemImage::draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) {
    Texture* picture = pictures_[shown()].get();
    if (!picture) return;
    // The content size was taken from the normal picture, so a selected or disabled picture of
    // another size is stretched to it.
    renderer.drawTexture(*picture, Rect({0, 0}, picture->getContentSize()), world, Rect({0, 0}, getContentSize()),
                         getColor(), displayedOpacity);
}

// --- Menu

Menu* Menu::create() { return autoreleased(new Menu()); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithArray(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    // Null entries are skipped, so the result of a failed MenuItemImage::create() can be passed in
    // directly.
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

Menu::Menu() : listener_(EventListenerTouchOneByOne::create()) {
    setAnchorPoint({0, 0});
    Size screen = Director::instance().getVisibleSize();
    setContentSize(screen);
    setPosition(screen.width / 2, screen.height / 2);
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        if (!enabled_ || !isVisibleInTree()) return false;
        MenuItem* item = itemAt(touch->getLocation());
        if (!item) return false;
        // The reference keeps the item alive until the touch ends, even if it is removed from the
        // menu meanwhile.
        pressed_ = RefPtr<MenuItem>(item);
        item->selected();
        return true;
    };
    listener_->onTouchMoved = [this](Touch* touch, Event*) {
        // Sliding off the pressed item unselects it and sliding back selects it again. pressed_
        // stays as it is, so another item under the finger cannot take over the press.
        MenuItem* item = itemAt(touch->getLocation());
        if (pressed_ && item != pressed_.get()) pressed_->unselected();
        if (pressed_ && item == pressed_.get()) pressed_->selected();
    };
    listener_->onTouchEnded = [this](Touch* touch, Event*) {
        // The callback may drop the last outside reference to this menu; this one holds it until
        // the handler returns.
        RefPtr<Menu> keep(this);
        RefPtr<MenuItem> item = pressed_;
        pressed_ = RefPtr<MenuItem>();
        if (!item) return;
        item->unselected();
        // itemAt() checks again, so an item that was hidden or disabled while held is not
        // activated.
        if (itemAt(touch->getLocation()) == item.get()) item->activate();
    };
    listener_->onTouchCancelled = [this](Touch*, Event*) {
        if (pressed_) pressed_->unselected();
        pressed_ = RefPtr<MenuItem>();
    };
}

Menu::~Menu() = default;

void Menu::onEnter() {
    // Removal with cleanup drops the listener; a menu moved to another layer listens again.
    if (!listener_->isRegistered())
        Director::instance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    Node::onEnter();
}

MenuItem* Menu::itemAt(Vec2 worldPoint) {
    // The reverse walk below finds the front-most item only if the children are in drawing order,
    // so a changed z order has to be applied first.
    sortAllChildren();
    const auto& children = getChildren();
    // Front-most first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Children that are not menu items are skipped, so a plain node in front does not block an
        // item behind it.
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

}  // namespace eng
