// One run of the engine: its services set up for a host, its input queue, its teardown order.
#include "engine/host/EngineSession.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/image/TextureCache.h"
#include "engine/render/text/FontCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/NotificationCenter.h"

namespace engine {

EngineSession::EngineSession(Options options) {
    FileUtils::getInstance().setResourceRoot(options.resourceRoot);
    UserDefault::reset();
    AudioEngine::getInstance().setBackend(std::move(options.audio));
}

EngineSession::~EngineSession() {
    Director::destroyInstance();
    AutoreleasePool::current().clear();
    NotificationCenter::getInstance().clear();
    TextureCache::getInstance().removeAllTextures();
    // Open font faces and the one-time font reports belong to this run too: the next run
    // resolves and reports afresh, and a process's last run leaves no face open.
    FontCache::getInstance().clear();
    AudioEngine::destroyInstance();
    UserDefault::reset();
    FileUtils::getInstance().setSearchPaths({});
}

void EngineSession::deliverQueuedInput() {
    if (Director* director = Director::getInstanceIfExists()) director->deliverInput();
}

void EngineSession::queueTouch(TouchPhase phase, const Vec2& location) {
    Director::getInstance()->queueInput([phase, location] {
        Director* director = Director::getInstanceIfExists();
        if (!director) return;
        EventDispatcher* dispatcher = director->getEventDispatcher();
        switch (phase) {
            case TouchPhase::Began: dispatcher->dispatchTouchBegan(0, location); break;
            case TouchPhase::Moved: dispatcher->dispatchTouchMoved(0, location); break;
            case TouchPhase::Ended: dispatcher->dispatchTouchEnded(0, location); break;
            case TouchPhase::Cancelled: dispatcher->dispatchTouchCancelled(0, location); break;
        }
    });
}

void EngineSession::queueKey(KeyCode code, bool pressed) {
    Director::getInstance()->queueInput([code, pressed] {
        if (Director* director = Director::getInstanceIfExists())
            director->getEventDispatcher()->dispatchKey(code, pressed);
    });
}

}  // namespace engine
