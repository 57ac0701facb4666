// The JNI functions the bridge calls, answered by the page's platform object in JavaScript.
#include "WebJavaSide.h"

#include <emscripten.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Utf8.h"

namespace web {

namespace {

// Every reference handed out is one of these; DeleteLocalRef frees it.
struct Object {
    // References travel as bare pointers cast to JNI types, so this tag is what tells utf8Of and
    // isInstanceOf what they were given.
    enum class Kind { Class, Activity, String };
    Kind kind;
    std::u16string text;  // a string's characters
};

// A method id names one of the Java side's methods by its place in this table.
struct Method {
    const char* name;
    const char* signature;
    bool isStatic;
};

// A method id is the address of an entry here, so the table has to outlive every id. The signature
// also steers the call: callVoid passes an int for "(I)V" and a string for anything else, so a
// void method with other arguments needs a new branch there.
constexpr Method kMethods[] = {
    {"onJniCall", "(I)V", true},
    {"getCurrentLanguage", "()I", true},
    {"getLocalizationString", "(I)Ljava/lang/String;", true},
    {"getActivity", "()Ljava/lang/Object;", true},
    {"logEvent", "(Ljava/lang/String;)V", true},
    {"share", "(Ljava/lang/String;)V", false},
};

// A Java exception is pending after a failed look-up, as in a JVM (NoClassDefFoundError,
// NoSuchMethodError); the bridge checks and clears it.
bool gPending = false;

// clang-format off
EM_JS(int, pageHasMethod, (const char* name), {
    var platform = Module["platform"];
    return platform && typeof platform[UTF8ToString(name)] === "function" ? 1 : 0;
});
EM_JS(void, pageCallWithInt, (const char* name, int value), {
    Module["platform"][UTF8ToString(name)](value);
});
EM_JS(void, pageCallWithText, (const char* name, const char* text), {
    Module["platform"][UTF8ToString(name)](UTF8ToString(text));
});
// An answer that is not a number becomes -1. The "| 0" cuts a number to a 32-bit int, so 2.7 gives
// 2 and NaN gives 0.
EM_JS(int, pageIntAnswer, (const char* name), {
    var answer = Module["platform"][UTF8ToString(name)]();
    return typeof answer === "number" ? answer | 0 : -1;
});
// The answer's UTF-8 bytes in memory the caller frees; null when the page answered no string.
EM_JS(char*, pageTextAnswer, (const char* name, int value), {
    var answer = Module["platform"][UTF8ToString(name)](value);
    if (typeof answer !== "string") return 0;
    var size = lengthBytesUTF8(answer) + 1;
    var bytes = _malloc(size);
    stringToUTF8(answer, bytes, size);
    return bytes;
});
// clang-format on

Object* objectOf(jobject ref) { return reinterpret_cast<Object*>(ref); }
template <class T>
T refTo(Object* object) {
    return reinterpret_cast<T>(object);
}
const Method* methodOf(jmethodID id) { return reinterpret_cast<const Method*>(id); }

// A null reference or one that is not a string gives an empty text, so the page is still called,
// with "".
std::string utf8Of(jobject ref) {
    const Object* object = objectOf(ref);
    return object && object->kind == Object::Kind::String ? engine::utf16ToUtf8(object->text) : std::string();
}

// Knows the one class BP_JAVA_CLASS_NAME; any other name, or null, leaves an exception pending.
// Each success allocates a new Object, which lives until deleteLocalRef is called on it.
jclass JNICALL findClass(JNIEnv*, const char* name) {
    if (name == nullptr || std::strcmp(name, BP_JAVA_CLASS_NAME) != 0) {
        gPending = true;
        return nullptr;
    }
    return refTo<jclass>(new Object{Object::Kind::Class, {}});
}

// Name, signature and static flag must all match an entry, and the page must have the function at
// this moment. "share" asked for as a static method therefore fails like an unknown name: null
// comes back and an exception is pending. The class is checked for null only, since findClass
// hands out just one.
jmethodID lookUp(jclass cls, const char* name, const char* signature, bool isStatic) {
    if (cls != nullptr && name != nullptr && signature != nullptr) {
        for (const Method& method : kMethods) {
            if (method.isStatic == isStatic && std::strcmp(method.name, name) == 0 &&
                std::strcmp(method.signature, signature) == 0 && pageHasMethod(name)) {
                return reinterpret_cast<jmethodID>(const_cast<Method*>(&method));
            }
        }
    }
    gPending = true;
    return nullptr;
}

jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass cls, const char* name, const char* signature) {
    return lookUp(cls, name, signature, true);
}

jmethodID JNICALL getMethodID(JNIEnv*, jclass cls, const char* name, const char* signature) {
    return lookUp(cls, name, signature, false);
}

// The one argument of a call, by the method's signature: an int or a string.
void callVoid(const Method* method, va_list args) {
    // The type read by va_arg must be the one the caller passed, and the signature is the only
    // record of it.
    if (std::strcmp(method->signature, "(I)V") == 0) {
        pageCallWithInt(method->name, va_arg(args, jint));
    } else {
        pageCallWithText(method->name, utf8Of(va_arg(args, jobject)).c_str());
    }
}

void JNICALL callStaticVoidMethodV(JNIEnv*, jclass, jmethodID id, va_list args) {
    if (const Method* method = methodOf(id)) callVoid(method, args);
}

void JNICALL callVoidMethodV(JNIEnv*, jobject, jmethodID id, va_list args) {
    if (const Method* method = methodOf(id)) callVoid(method, args);
}

jint JNICALL callStaticIntMethodV(JNIEnv*, jclass, jmethodID id, va_list) {
    const Method* method = methodOf(id);
    return method ? pageIntAnswer(method->name) : -1;
}

jobject JNICALL callStaticObjectMethodV(JNIEnv*, jclass, jmethodID id, va_list args) {
    const Method* method = methodOf(id);
    if (method == nullptr) return nullptr;
    // Answered before va_arg below, because getActivity takes no argument and there would be none
    // to read. The page's own getActivity is not called; it only has to exist for lookUp to
    // succeed.
    if (std::strcmp(method->name, "getActivity") == 0) return refTo<jobject>(new Object{Object::Kind::Activity, {}});
    char* answer = pageTextAnswer(method->name, va_arg(args, jint));
    if (answer == nullptr) return nullptr;
    // The answer is converted into the new object's own UTF-16 text before the page's buffer is
    // freed.
    auto* text = new Object{Object::Kind::String, engine::utf8ToUtf16(answer)};
    std::free(answer);
    return refTo<jobject>(text);
}

// The class argument is ignored: an object counts as an instance exactly when it is the activity.
jboolean JNICALL isInstanceOf(JNIEnv*, jobject ref, jclass) {
    const Object* object = objectOf(ref);
    return object && object->kind == Object::Kind::Activity ? JNI_TRUE : JNI_FALSE;
}

jstring JNICALL newString(JNIEnv*, const jchar* units, jsize length) {
    auto* text = new Object{Object::Kind::String, {}};
    // With a length of zero or less, units is not read and the string stays empty.
    if (length > 0) text->text.assign(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length));
    return refTo<jstring>(text);
}

jsize JNICALL getStringLength(JNIEnv*, jstring ref) {
    const Object* object = objectOf(ref);
    return object ? static_cast<jsize>(object->text.size()) : 0;
}

void JNICALL getStringRegion(JNIEnv*, jstring ref, jsize start, jsize length, jchar* out) {
    const Object* object = objectOf(ref);
    // Negative values are refused before the cast to an unsigned size could turn them into huge
    // ones. For a text of 4 units, start 2 with length 3 reaches 5 and fails, leaving out
    // untouched, while start 4 with length 0 passes and copies nothing.
    if (!object || start < 0 || length < 0 || static_cast<std::size_t>(start) + length > object->text.size()) {
        gPending = true;  // StringIndexOutOfBoundsException
        return;
    }
    std::memcpy(out, object->text.data() + start, static_cast<std::size_t>(length) * sizeof(jchar));
}

// Deleting null does nothing, but a reference must be deleted only once, as it is the object
// itself.
void JNICALL deleteLocalRef(JNIEnv*, jobject ref) { delete objectOf(ref); }

jboolean JNICALL exceptionCheck(JNIEnv*) { return gPending ? JNI_TRUE : JNI_FALSE; }

void JNICALL exceptionClear(JNIEnv*) { gPending = false; }

// The page's Java side has no native methods to bind: nothing in it calls the library.
jint JNICALL registerNatives(JNIEnv*, jclass, const JNINativeMethod*, jint) { return JNI_OK; }

JNINativeInterface_ makeFunctions() {
    // Entries not assigned below stay null, so a JNI function the bridge newly calls has to be
    // added here first.
    JNINativeInterface_ f{};
    f.FindClass = findClass;
    f.GetStaticMethodID = getStaticMethodID;
    f.GetMethodID = getMethodID;
    f.CallStaticVoidMethodV = callStaticVoidMethodV;
    f.CallVoidMethodV = callVoidMethodV;
    f.CallStaticIntMethodV = callStaticIntMethodV;
    f.CallStaticObjectMethodV = callStaticObjectMethodV;
    f.IsInstanceOf = isInstanceOf;
    f.NewString = newString;
    f.GetStringLength = getStringLength;
    f.GetStringRegion = getStringRegion;
    f.DeleteLocalRef = deleteLocalRef;
    f.ExceptionCheck = exceptionCheck;
    f.ExceptionClear = exceptionClear;
    f.RegisterNatives = registerNatives;
    return f;
}

// gEnv keeps a pointer to this table, not a copy, so both live at namespace scope for the whole
// run.
const JNINativeInterface_ kFunctions = makeFunctions();
JNIEnv gEnv{&kFunctions};

jint JNICALL attachCurrentThread(JavaVM*, void** env, void*) {
    *env = &gEnv;
    return JNI_OK;
}

// Ignores the requested version and reports success every time, so a caller never finds its thread
// unattached.
jint JNICALL getEnv(JavaVM*, void** env, jint) {
    *env = &gEnv;
    return JNI_OK;
}

JNIInvokeInterface_ makeInvoke() {
    JNIInvokeInterface_ f{};
    f.AttachCurrentThread = attachCurrentThread;
    f.GetEnv = getEnv;
    return f;
}

const JNIInvokeInterface_ kInvoke = makeInvoke();
JavaVM gVM{&kInvoke};

}  // namespace

JavaVM* javaVM() { return &gVM; }

}  // namespace web
