// The node tree: every drawable thing is a Node with a position, anchor point,
// content size, scale, visibility, opacity (cascading to children), tint,
// local z-order and tag. Parents retain their children.
//
//   auto* box = eng::Node::create();
//   box->setContentSize({100, 50});
//   box->setPosition(320, 480);          // places the anchor point
//   scene->addChild(box, 3004, kBoxTag);
//   box->runAction(eng::FadeOut::create(0.5f));
//
// Children draw in local z-order, ties in the order they were added; a child
// with a negative z-order draws before its parent. The position of a node is
// where its anchor point lies in the parent's space (design units, y up).
#pragma once

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/scene/draw_changes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Action;
class DumpWriter;
class Renderer;

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    // Subclasses build themselves here; makeAutoreleased() calls it.
    virtual bool init() { return true; }

    // --- tree
    // Without a z-order the child keeps its own; without a tag it keeps its own.
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    // In drawing order once the tree has been drawn or sortAllChildren() ran.
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void sortAllChildren();

    // --- geometry
    void setPosition(Vec2 position) { changeTo(position_, position); }
    void setPosition(float x, float y) { changeTo(position_, Vec2{x, y}); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { changeTo(position_.x, x); }
    void setPositionY(float y) { changeTo(position_.y, y); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(Vec2 anchor) { changeTo(anchor_, anchor); }
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    virtual void setContentSize(Size size) { changeTo(size_, size); }
    Size getContentSize() const { return size_; }
    void setScale(float scale) {
        changeTo(scaleX_, scale);
        changeTo(scaleY_, scale);
    }
    void setScaleX(float scale) { changeTo(scaleX_, scale); }
    void setScaleY(float scale) { changeTo(scaleY_, scale); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;
    // Whether a world point (design units) falls inside the content rectangle.
    bool containsWorldPoint(Vec2 worldPoint) const;

    // --- appearance
    void setVisible(bool visible) { changeTo(visible_, visible); }
    bool isVisible() const { return visible_; }
    // Whether this node and all its ancestors are visible.
    bool isVisibleInTree() const;
    void setOpacity(uint8_t opacity) { changeTo(opacity_, opacity); }
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity times every ancestor's, over 255 each.
    uint8_t getDisplayedOpacity() const;
    void setColor(Color3B color) { changeTo(color_, color); }
    Color3B getColor() const { return color_; }

    // --- identity and order
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }
    uint64_t getOrderOfArrival() const { return arrival_; }

    // --- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- scheduling (paused while the node is not in the running scene)
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- life cycle
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, schedules and input listeners of this node and its subtree.
    virtual void cleanup();

    // --- drawing
    // Draws this subtree: children below zero, the node itself, then the rest.
    virtual void visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity);
    // Draws only this node; world maps node space to design space.
    virtual void draw(Renderer& renderer, const Affine& world, uint8_t displayedOpacity) {
        (void)renderer;
        (void)world;
        (void)displayedOpacity;
    }
    // Visits visible nodes in drawing order (back to front), as the drawing would.
    void forEachVisibleInDrawOrder(const std::function<void(Node*)>& fn);

    // --- introspection for the scene dump and the script driver
    virtual const char* typeName() const { return "Node"; }
    // Text shown by the node (labels override it); empty for others.
    virtual std::string_view displayedText() const { return {}; }
    // Picture file shown by the node (sprites override it); empty for others.
    virtual std::string_view pictureName() const { return {}; }
    // Adds facts of its own to the node's dump object (widgets override it).
    virtual void describe(DumpWriter& writer) const { (void)writer; }

protected:
    // Sets a value that decides the node's pixels, noting a change when it differs.
    template <typename T>
    static void changeTo(T& field, const T& value) {
        if (field == value) return;
        field = value;
        drawChanges::note();
    }

private:
    void detachChild(size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    bool visible_ = true;
    bool running_ = false;
    bool reorderDirty_ = false;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    int localZ_ = 0;
    int tag_ = -1;
    uint64_t arrival_ = 0;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
};

}  // namespace eng
