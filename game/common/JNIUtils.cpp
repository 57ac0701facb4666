// The JNI side of the bridge: look-ups by class path, calls, local-reference and exception hygiene.
#include "common/JNIUtils.h"

#include <climits>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

#ifndef BP_JAVA_CLASS_NAME
#define BP_JAVA_CLASS_NAME "org/blockpuzzle/AppActivity"
#endif

const std::string JNIUtils::CLASS_NAME = BP_JAVA_CLASS_NAME;
const std::string JNIUtils::METHOD_NAME = "onJniCall";
const std::string JNIUtils::METHOD_NAME_LAN = "getCurrentLanguage";
const std::string JNIUtils::PARAMS_CODE = "(I)V";

namespace {

JavaVM* gJavaVM = nullptr;
std::function<void(const std::string&)>& callObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

void reached(const std::string& call) {
    if (callObserver()) callObserver()(call);
}

// Owns one local reference and deletes it on every way out of a bridge call; without this a
// bridge call made from a long-lived native frame (the main loop never returns to Java) would
// grow the frame's reference table by one entry per call until the JVM runs out.
template <class T>
class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() { reset(nullptr); }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    void reset(T ref) {
        if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
        ref_ = ref;
    }
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

// Clears a pending Java exception; true when there was one. Any JNI call but a handful is
// illegal while an exception is pending, so every call that can throw is followed by this.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// The calling thread's JNIEnv, attaching the thread when it is not yet attached (attaching an
// attached thread answers its existing env). Null when there is no JavaVM.
JNIEnv* attachedEnv() {
    if (gJavaVM == nullptr) return nullptr;
    JNIEnv* env = nullptr;
    if (gJavaVM->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK || env == nullptr) {
        engine::log("JNIUtils: cannot attach this thread to the Java VM");
        return nullptr;
    }
    // A caller may have left one behind (a native method entered with one pending); the
    // look-ups below would be illegal with it.
    if (clearException(env)) engine::log("JNIUtils: cleared a Java exception left pending before a bridge call");
    return env;
}

// One method of a class, looked up for one call. Holds the class's local reference for as
// long as the method id is used.
class Method {
public:
    Method(JNIEnv* env, const std::string& classPath, const std::string& name, const std::string& signature,
           bool isStatic)
        : env_(env), class_(env, nullptr) {
        if (env_ == nullptr) return;
        class_.reset(env_->FindClass(classPath.c_str()));
        if (clearException(env_) || !class_) {
            class_.reset(nullptr);
            engine::log("JNIUtils: class %s not found", classPath.c_str());
            return;
        }
        id_ = isStatic ? env_->GetStaticMethodID(class_.get(), name.c_str(), signature.c_str())
                       : env_->GetMethodID(class_.get(), name.c_str(), signature.c_str());
        if (clearException(env_) || id_ == nullptr) {
            id_ = nullptr;
            engine::log("JNIUtils: %s method %s %s not found in %s", isStatic ? "static" : "instance", name.c_str(),
                        signature.c_str(), classPath.c_str());
        }
    }
    explicit operator bool() const { return id_ != nullptr; }
    jclass javaClass() const { return class_.get(); }
    jmethodID id() const { return id_; }

private:
    JNIEnv* env_;
    LocalRef<jclass> class_;
    jmethodID id_ = nullptr;
};

void logThrown(const char* method) { engine::log("JNIUtils: %s threw a Java exception; it was cleared", method); }

}  // namespace

void JNIUtils::setJavaVM(JavaVM* vm) { gJavaVM = vm; }

void JNIUtils::setCallObserver(std::function<void(const std::string&)> observer) {
    callObserver() = std::move(observer);
}

JavaVM* JNIUtils::getJavaVM() { return gJavaVM; }

void JNIUtils::CallJNI(int code) {
    std::string classPath = CLASS_NAME;
    std::string methodName = METHOD_NAME;
    std::string signature = PARAMS_CODE;
    CallJNI(classPath, methodName, signature, code);
}

void JNIUtils::CallJNI(const std::string& classPath, const std::string& methodName, const std::string& signature,
                       int value) {
    // The one int argument is passed as a jint with a void result; any other signature would
    // make the JVM read arguments or a result that are not there.
    if (signature != "(I)V") {
        engine::log("JNIUtils: %s %s is not a command signature; not called", methodName.c_str(), signature.c_str());
        return;
    }
    JNIEnv* env = attachedEnv();
    if (env == nullptr) return;
    Method method(env, classPath, methodName, signature, true);
    if (!method) return;
    env->CallStaticVoidMethod(method.javaClass(), method.id(), static_cast<jint>(value));
    reached(methodName + " " + std::to_string(value));
    if (clearException(env)) logThrown(methodName.c_str());
}

int JNIUtils::CallJNILANGUAGE() {
    JNIEnv* env = attachedEnv();
    if (env == nullptr) return -1;
    Method method(env, CLASS_NAME, METHOD_NAME_LAN, "()I", true);
    if (!method) return -1;
    jint code = env->CallStaticIntMethod(method.javaClass(), method.id());
    reached(METHOD_NAME_LAN);
    if (clearException(env)) {
        // The answer of a call that threw is meaningless; treat the Java side as unreachable.
        logThrown(METHOD_NAME_LAN.c_str());
        return -1;
    }
    return static_cast<int>(code);
}

std::string JNIUtils::CallJniLocalization(int id) {
    std::string result = "init";
    JNIEnv* env = attachedEnv();
    if (env == nullptr) return result;
    Method method(env, CLASS_NAME, "getLocalizationString", "(I)Ljava/lang/String;", true);
    if (!method) return result;
    LocalRef<jobject> answer(env, env->CallStaticObjectMethod(method.javaClass(), method.id(), static_cast<jint>(id)));
    reached("getLocalizationString " + std::to_string(id));
    if (clearException(env)) {
        logThrown("getLocalizationString");
        return result;
    }
    if (answer) result = toStdString(env, static_cast<jstring>(answer.get()));
    return result;
}

void JNIUtils::Share(const std::string& path) {
    JNIEnv* env = attachedEnv();
    Method getActivity(env, CLASS_NAME, "getActivity", "()Ljava/lang/Object;", true);
    LocalRef<jobject> activity(env, nullptr);
    if (getActivity) {
        engine::log(".......getting main activity..........");
        activity.reset(env->CallStaticObjectMethod(getActivity.javaClass(), getActivity.id()));
        reached("getActivity");
        if (clearException(env)) {
            logThrown("getActivity");
            activity.reset(nullptr);
        }
    }
    engine::log(".......querying non-static void method..........");
    Method share(env, CLASS_NAME, "share", "(Ljava/lang/String;)V", false);
    engine::log("query scuess......");
    if (env == nullptr) return;
    LocalRef<jstring> javaPath(env, toJavaString(env, path));
    if (!activity || !share || !javaPath) return;
    // The method id belongs to the activity class; calling it on an object of another class
    // is undefined in the JVM, so an odd answer of getActivity is refused here.
    if (!env->IsInstanceOf(activity.get(), share.javaClass())) {
        engine::log("JNIUtils: getActivity answered an object that is not a %s; share not called", CLASS_NAME.c_str());
        return;
    }
    engine::log(".......calling non-static void method..........");
    env->CallVoidMethod(activity.get(), share.id(), javaPath.get());
    reached("share " + path);
    if (clearException(env)) logThrown("share");
}

void JNIUtils::logEvent(const std::string& eventName) {
    JNIEnv* env = attachedEnv();
    if (env == nullptr) return;
    Method method(env, CLASS_NAME, "logEvent", "(Ljava/lang/String;)V", true);
    if (!method) return;
    LocalRef<jstring> name(env, toJavaString(env, eventName));
    if (!name) return;
    env->CallStaticVoidMethod(method.javaClass(), method.id(), name.get());
    reached("logEvent " + eventName);
    if (clearException(env)) logThrown("logEvent");
}

jstring JNIUtils::toJavaString(JNIEnv* env, const std::string& utf8) {
    std::u16string text = engine::utf8ToUtf16(utf8);
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        engine::log("JNIUtils: a text of %zu UTF-16 units is too long for the Java side", text.size());
        return nullptr;
    }
    static_assert(sizeof(char16_t) == sizeof(jchar));
    jstring result = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (clearException(env)) {
        engine::log("JNIUtils: the Java side could not make a string");
        return nullptr;
    }
    return result;
}

std::string JNIUtils::toStdString(JNIEnv* env, jstring text) {
    if (text == nullptr) return {};
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (clearException(env)) return {};
    return engine::utf16ToUtf8(units);
}

bool JNIUtils::registerNatives(JNIEnv* env, std::initializer_list<NativeMethod> methods) {
    if (env == nullptr) return false;
    jclass cls = env->FindClass(CLASS_NAME.c_str());
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (cls == nullptr) {
        engine::log("JNIUtils: class %s not found; no native methods registered", CLASS_NAME.c_str());
        return false;
    }
    bool all = true;
    for (const NativeMethod& method : methods) {
        const JNINativeMethod native{const_cast<char*>(method.name), const_cast<char*>(method.signature),
                                     method.function};
        const bool ok = env->RegisterNatives(cls, &native, 1) == JNI_OK;
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (!ok)
            engine::log("JNIUtils: %s has no native method %s %s", CLASS_NAME.c_str(), method.name, method.signature);
        all = all && ok;
    }
    env->DeleteLocalRef(cls);
    return all;
}
