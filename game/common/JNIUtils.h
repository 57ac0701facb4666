// The raw bridge to the Java side's activity class: every call looks its method up by class
// path, name and signature, crosses into the JVM and keeps a fixed default when it cannot.
#pragma once

#include <jni.h>

#include <functional>
#include <initializer_list>
#include <string>

// Static operations only. Every operation attaches the calling thread to the JavaVM that the
// library was handed (JNI_OnLoad, or an embedding host through setJavaVM), releases every local
// reference it made before returning and leaves no Java exception pending, whatever the Java
// side does. Without a JavaVM, or when the class or a method is missing, nothing is called and
// the defaults apply: -1 for the language, "init" for a text, nothing for the rest.
class JNIUtils {
public:
    // Slash-separated class path of the activity class (a build setting).
    static const std::string CLASS_NAME;
    static const std::string METHOD_NAME;      // "onJniCall", the command method
    static const std::string METHOD_NAME_LAN;  // "getCurrentLanguage"
    static const std::string PARAMS_CODE;      // "(I)V", the command method's signature

    // Sends a command code through the command method; no answer is read.
    static void CallJNI(int code);
    // Calls the static method (class path, name, signature) with one int, when it exists.
    static void CallJNI(const std::string& classPath, const std::string& methodName, const std::string& signature,
                        int value);
    // The language code the Java side reports; -1 when it cannot be asked.
    static int CallJNILANGUAGE();
    // The Java side's text for an id; "init" when it has none.
    static std::string CallJniLocalization(int id);
    // Hands a picture file (absolute path) to the activity's share method.
    static void Share(const std::string& path);
    // Sends one analytics event by name.
    static void logEvent(const std::string& eventName);

    // Told of every call that reached the Java side, right after it returned (whether it threw
    // or not), as the Java side's own record names it: "onJniCall 4113", "logEvent Resume",
    // "getLocalizationString 14", "getCurrentLanguage", "getActivity", "share <path>". A host's
    // timeline; it runs before a Java exception of the call is cleared, so it must not call into
    // the JVM itself. Empty: nobody.
    static void setCallObserver(std::function<void(const std::string&)> observer);

    // The JavaVM every call attaches to; null makes the Java side unreachable.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // Text conversion at the edge: Java strings are UTF-16, ours are UTF-8. Ill-formed input
    // becomes U+FFFD instead of reaching the JVM (whose own "UTF" is a modified form).
    // toJavaString answers a new local reference (null when the JVM could not make one; the
    // exception is cleared); toStdString answers "" for null.
    static jstring toJavaString(JNIEnv* env, const std::string& utf8);
    static std::string toStdString(JNIEnv* env, jstring text);

    // Registers native methods on the activity class. A missing class or method is logged and
    // skipped, and no exception is left pending. True when every one was registered.
    struct NativeMethod {
        const char* name;
        const char* signature;
        void* function;
    };
    static bool registerNatives(JNIEnv* env, std::initializer_list<NativeMethod> methods);
};
