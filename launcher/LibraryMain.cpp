// The shared library's JNI entry: keeps the JavaVM and registers the activity's native methods.
#include <jni.h>

#include "app/AppEntry.h"
#include "common/JNIUtils.h"
#include "launcher/DesktopLauncher.h"

// Called by the JVM when the Java side loads the library, before any native method runs.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIUtils::setJavaVM(vm);
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
        AppEntry::registerNatives(env);
        DesktopLauncher::registerNatives(env);
    }
    return JNI_VERSION_1_6;
}
