// Listener wiring the game's layers share: touch swallowing, the key listener and the language observer.
#pragma once

#include <functional>

#include "engine/runtime/Event.h"
#include "engine/runtime/NotificationCenter.h"

namespace engine {
class Node;
}

using KeyHandler = std::function<void(engine::KeyCode, engine::Event*)>;

// Claims every touch at owner's place in the scene graph, so nothing drawn under owner can be
// touched while owner is shown.
void swallowAllTouches(engine::Node* owner);

// A key listener at owner's place in the scene graph; the owner keeps it to remove it later.
engine::EventListenerKeyboard* addKeyListener(engine::Node* owner, KeyHandler pressed, KeyHandler released);

// The same, handing the keys to the owner's own onKeyPressed and onKeyReleased.
template <class Owner>
engine::EventListenerKeyboard* addKeyListener(Owner* owner) {
    return addKeyListener(
        owner, [owner](engine::KeyCode c, engine::Event* e) { owner->onKeyPressed(c, e); },
        [owner](engine::KeyCode c, engine::Event* e) { owner->onKeyReleased(c, e); });
}

// Takes the listener, if any, off the dispatcher and forgets it. At shutdown the director may
// already be gone, and its dispatcher with it: then there is nothing left to take it off.
void removeKeyListener(engine::EventListenerKeyboard*& listener);

// Runs handler on every "languageHasChanged" until owner's observers are removed.
void observeLanguageChange(const void* owner, engine::NotificationCenter::Handler handler);
