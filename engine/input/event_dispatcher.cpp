// Event dispatch: see event_dispatcher.h.
#include "engine/input/event_dispatcher.h"

#include "engine/input/event_listener.h"
#include "engine/scene/director.h"
#include "engine/scene/overlay.h"
#include "engine/scene/scene.h"

#include <algorithm>
#include <unordered_map>

namespace eng {

// Hands touches, keys and wheel turns to the registered listeners, front-most node first. For each
// event ordered() works out that order anew from what is visible, so nothing has to be re-sorted
// when nodes move. touchBegan() offers a new touch, and a listener that accepts it claims its id;
// touchFollow() sends the later phases to claimers only. Handlers may remove listeners while an
// event is under way, so dispatch walks a retained copy and checks that each listener is still
// registered.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return autoreleased(new EventListenerTouchOneByOne());
}

EventListenerKeyboard* EventListenerKeyboard::create() { return autoreleased(new EventListenerKeyboard()); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener serves one node at a time: adding it again is ignored until it has been removed.
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->registered_ = true;
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    // Clearing the flag makes a dispatch already under way skip this listener. It comes first
    // because the erase may drop the last reference.
    listener->registered_ = false;
    std::erase_if(listeners_, [&](const RefPtr<EventListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    // Move out first: releasing a listener may destroy captured objects that remove others.
    std::vector<RefPtr<EventListener>> removed;
    std::erase_if(listeners_, [&](RefPtr<EventListener>& l) {
        if (l->node_ != node) return false;
        l->registered_ = false;
        removed.push_back(l);
        return true;
    });
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> removed;
    removed.swap(listeners_);
    for (auto& l : removed) l->registered_ = false;
    // Later moves or ends of these touches find no entry, and touch() ignores them.
    touches_.clear();
}

std::vector<RefPtr<EventListener>> EventDispatcher::ordered(int type) const {
    std::vector<RefPtr<EventListener>> result;
    Scene* scene = Director::instance().getRunningScene();
    const Overlay& overlay = Overlay::instance();
    if ((!scene && !overlay.root()) || listeners_.empty()) return result;
    std::unordered_map<const Node*, size_t> drawIndex;
    size_t next = 0;
    // If the scene draws A then B and the overlay draws C, they get 0, 1 and 2, and events go to
    // C, B, A.
    auto index = [&](Node* n) { drawIndex[n] = next++; };
    // The overlay is drawn last, so it is front-most; a full-screen ad in it hides the scene.
    if (scene && !overlay.isCovering()) scene->forEachVisibleInDrawOrder(index);
    if (overlay.root()) overlay.root()->forEachVisibleInDrawOrder(index);
    std::vector<std::pair<size_t, RefPtr<EventListener>>> found;
    for (const auto& l : listeners_) {
        if (static_cast<int>(l->getType()) != type || !l->isEnabled()) continue;
        auto it = drawIndex.find(l->node_);
        // A node missing from the index was not visited as visible, so its listeners are left out.
        if (it != drawIndex.end()) found.emplace_back(it->second, l);
    }
    // The stable sort keeps listeners of the same node in the order they were added.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& f : found) result.push_back(std::move(f.second));
    return result;
}

void EventDispatcher::touch(TouchPhase phase, int id, Vec2 location) {
    if (phase == TouchPhase::Began) {
        // emplace() would keep an existing entry, so a repeated Began for the same id has to erase
        // it to start afresh.
        touches_.erase(id);
        Touch& t = touches_.emplace(id, Touch(id, location)).first->second;
        // The touch is recorded even when it is not offered. Since touches are offered only here,
        // one that begins during a transition gains no claimer once the transition is over.
        if (enabled_ && !Director::instance().isInTransition()) touchBegan(t);
        return;
    }
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // Handlers get a copy, so they may change touches_ through the dispatcher. A touch at (10, 10)
    // that goes to (14, 10) reports a delta of (4, 0). enabled_ is not tested here, so claimers
    // still hear the end after a disable.
    Touch touch = it->second;
    touch.moveTo(location);
    if (phase == TouchPhase::Moved)
        it->second = touch;
    else
        touches_.erase(it);
    touchFollow(touch, phase);
}

void EventDispatcher::touchBegan(Touch& touch) {
    EventTouch event(TouchPhase::Began);
    for (auto& l : ordered(static_cast<int>(EventListener::Type::TouchOneByOne))) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!listener->registered_ || !listener->onTouchBegan) continue;
        event.setCurrentTarget(listener->node_);
        if (!listener->onTouchBegan(&touch, &event)) {
            // Refusing passes the touch to the next listener back, unless the handler also stopped
            // the event.
            if (event.isStopped()) break;
            continue;
        }
        // The handler may have removed its own listener; then it takes nothing.
        if (listener->registered_) listener->claimed_.push_back(touch.getId());
        // Swallowing counts even if the handler has just removed its own listener.
        if (listener->swallow_ || event.isStopped()) break;
    }
}

void EventDispatcher::touchFollow(Touch& touch, TouchPhase phase) {
    // Claimed listeners in the current drawing order; those whose node has left
    // the visible tree since the touch began still hear its end.
    auto listeners = ordered(static_cast<int>(EventListener::Type::TouchOneByOne));
    // This also brings back disabled listeners that ordered() skipped, so a claimer disabled in
    // mid-touch goes on hearing it. Keyboard listeners come along and are dropped by the type test
    // below.
    for (const auto& l : listeners_)
        if (std::find(listeners.begin(), listeners.end(), l) == listeners.end()) listeners.push_back(l);
    EventTouch event(phase);
    for (auto& l : listeners) {
        if (l->getType() != EventListener::Type::TouchOneByOne) continue;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!listener->hasClaimed(touch.getId())) continue;
        // The claim is given up before the handler runs, even if the listener has been removed or
        // has no handler for this phase.
        if (phase != TouchPhase::Moved) std::erase(listener->claimed_, touch.getId());
        if (!listener->registered_) continue;
        event.setCurrentTarget(listener->node_);
        const auto& handler = phase == TouchPhase::Moved   ? listener->onTouchMoved
                              : phase == TouchPhase::Ended ? listener->onTouchEnded
                                                           : listener->onTouchCancelled;
        if (handler) {
            auto call = handler;  // the handler may replace itself
            call(&touch, &event);
        }
        if (listener->swallow_ || event.isStopped()) break;
    }
}

bool EventDispatcher::wheel(Vec2 location, Vec2 delta) {
    if (!enabled_ || Director::instance().isInTransition()) return false;
    for (auto& l : ordered(static_cast<int>(EventListener::Type::TouchOneByOne))) {
        if (!l->isRegistered()) continue;
        // No hit test is made here: onWheel() has to judge the location itself, and one that
        // returns false passes the turn further back.
        auto* target = dynamic_cast<WheelTarget*>(l->getNode());
        if (target && target->onWheel(location, delta)) return true;
    }
    return false;
}

void EventDispatcher::cancelAllTouches() {
    // touch() erases from touches_, so the loop needs a copy. Passing the last location makes the
    // final delta zero.
    auto ids = touches_;
    for (auto& [id, t] : ids) touch(TouchPhase::Cancelled, id, t.getLocation());
}

void EventDispatcher::key(int keyCode, bool pressed) {
    // Unlike touches, keys are not held back during a transition. They are not claimed either:
    // press and release each go to the listeners found at that moment.
    if (!enabled_) return;
    EventKeyboard event(keyCode, pressed);
    for (auto& l : ordered(static_cast<int>(EventListener::Type::Keyboard))) {
        auto* listener = static_cast<EventListenerKeyboard*>(l.get());
        if (!listener->isRegistered()) continue;
        event.setCurrentTarget(listener->getNode());
        auto handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (handler) handler(keyCode, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace eng
