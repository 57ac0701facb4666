// The JNI function table with look-ups that miss the hidden methods of the activity class.
#include "tools/jvmhost/MissingMethods.h"

#include <jvmti.h>

#include <mutex>
#include <set>

#include "common/JNIUtils.h"

namespace jvmhost {
namespace {

std::mutex gMutex;
// Bare method names without signatures. Whether the class is the activity class is checked at each
// look-up.
std::set<std::string> gHidden;
const JNINativeInterface_* gOriginal = nullptr;  // the JVM's own functions, called through
// A full copy of the original table with two entries replaced, so all other JNI functions go
// straight to the JVM.
JNINativeInterface_ gPatched;

bool hiddenIn(JNIEnv* env, jclass cls, const char* name) {
    {
        // The name is tested first, so look-ups of names that are not hidden skip the class
        // comparison. The lock ends with this block and is not held during the JNI calls below.
        std::lock_guard<std::mutex> guard(gMutex);
        if (name == nullptr || gHidden.count(name) == 0) return false;
    }
    jclass activity = gOriginal->FindClass(env, JNIUtils::CLASS_NAME.c_str());
    if (activity == nullptr) {
        // The caller goes on to the real look-up, which must not start with this exception
        // pending.
        gOriginal->ExceptionClear(env);
        return false;
    }
    // Only the activity class itself matches; a look-up through a subclass goes to the JVM.
    const bool same = gOriginal->IsSameObject(env, cls, activity) == JNI_TRUE;
    gOriginal->DeleteLocalRef(env, activity);
    return same;
}

// Reproduces a real miss: a null ID with NoSuchMethodError pending and the method name as its
// message.
jmethodID missing(JNIEnv* env, const char* name) {
    jclass error = gOriginal->FindClass(env, "java/lang/NoSuchMethodError");
    if (error != nullptr) {
        gOriginal->ThrowNew(env, error, name);
        gOriginal->DeleteLocalRef(env, error);
    }
    return nullptr;
}

jmethodID JNICALL getStaticMethodID(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    if (hiddenIn(env, cls, name)) return missing(env, name);
    return gOriginal->GetStaticMethodID(env, cls, name, signature);
}

jmethodID JNICALL getMethodID(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    if (hiddenIn(env, cls, name)) return missing(env, name);
    return gOriginal->GetMethodID(env, cls, name, signature);
}

bool install(JavaVM* vm) {
    if (gOriginal != nullptr) return true;
    jvmtiEnv* tools = nullptr;
    if (vm == nullptr || vm->GetEnv(reinterpret_cast<void**>(&tools), JVMTI_VERSION_1_2) != JNI_OK || !tools) {
        return false;
    }
    jniNativeInterface* table = nullptr;
    if (tools->GetJNIFunctionTable(&table) != JVMTI_ERROR_NONE || table == nullptr) return false;
    // The copy the tool interface hands out stays ours for the life of the process.
    gOriginal = table;
    gPatched = *table;
    gPatched.GetStaticMethodID = &getStaticMethodID;
    gPatched.GetMethodID = &getMethodID;
    return tools->SetJNIFunctionTable(&gPatched) == JVMTI_ERROR_NONE;
}

}  // namespace

bool MissingMethods::setHidden(JavaVM* vm, const std::string& name, bool hidden) {
    // Showing a name needs no interception, so it works with a null vm and also succeeds for a
    // name that was not hidden. Only look-ups are affected: a method ID fetched before the hide
    // keeps working.
    if (hidden && !install(vm)) return false;
    std::lock_guard<std::mutex> guard(gMutex);
    if (hidden) {
        gHidden.insert(name);
    } else {
        gHidden.erase(name);
    }
    return true;
}

void MissingMethods::clear() {
    std::lock_guard<std::mutex> guard(gMutex);
    gHidden.clear();
}

}  // namespace jvmhost
