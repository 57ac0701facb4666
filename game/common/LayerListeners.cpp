// Listener wiring the game's layers share: touch swallowing, the key listener and the language observer.
#include "common/LayerListeners.h"

#include <utility>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"

namespace {

// Observers are matched by this text, so it has to equal the posted notification's name exactly.
constexpr const char* kLanguageChanged = "languageHasChanged";

}  // namespace

void swallowAllTouches(engine::Node* owner) {
    auto* swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Answering true claims the touch, and swallowing works on claimed touches: with false here it
    // would go on to the listeners below owner.
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    swallow->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    swallow->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, owner);
}

engine::EventListenerKeyboard* addKeyListener(engine::Node* owner, KeyHandler pressed, KeyHandler released) {
    auto* listener = engine::EventListenerKeyboard::create();
    listener->onKeyPressed = std::move(pressed);
    listener->onKeyReleased = std::move(released);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
    return listener;
}

// Takes the caller's pointer by reference so that it ends up null: a second call returns at once
// instead of removing a stale listener.
void removeKeyListener(engine::EventListenerKeyboard*& listener) {
    if (!listener) return;
    if (engine::Director* director = engine::Director::getInstanceIfExists())
        director->getEventDispatcher()->removeEventListener(listener);
    listener = nullptr;
}

// Nothing here ties the observer to owner's lifetime, unlike the scene graph listeners above. An
// owner whose handler uses it must remove its observers before it is destroyed.
void observeLanguageChange(const void* owner, engine::NotificationCenter::Handler handler) {
    engine::NotificationCenter::getInstance().addObserver(owner, kLanguageChanged, std::move(handler));
}
