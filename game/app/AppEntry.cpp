// The library entry point and the registration of the game's own native method.
#include "app/AppEntry.h"

#include "app/GameApplication.h"
#include "common/JNIUtils.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace {

// The one application object; reachable from here until the process ends.
GameApplication* gApplication = nullptr;

jstring JNICALL nativeWritablePath(JNIEnv* env, jclass) {
    return JNIUtils::toJavaString(env, engine::FileUtils::getInstance().getWritablePath());
}

}  // namespace

GameApplication* AppEntry::startApplication() {
    engine::systemLog("main", "blockpuzzle native entry point: starting the application");
    if (gApplication == nullptr) gApplication = new GameApplication();
    return gApplication;
}

void AppEntry::stopApplication() {
    delete gApplication;
    gApplication = nullptr;
}

bool AppEntry::registerNatives(JNIEnv* env) {
    return JNIUtils::registerNatives(
        env, {{"nativeWritablePath", "()Ljava/lang/String;", reinterpret_cast<void*>(&nativeWritablePath)}});
}
