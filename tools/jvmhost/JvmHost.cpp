// The embedded JVM: creation with a console hook, the game's connection and the Java side's switches.
#include "tools/jvmhost/JvmHost.h"

#include <jvmti.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>

#include "app/AppEntry.h"
#include "common/JNIUtils.h"
#include "tools/jvmhost/MissingMethods.h"

#ifndef BP_JAVA_CLASSES_JAR
// Used when the build defines no jar path. The bare file name makes the JVM look for the jar in
// the working directory.
#define BP_JAVA_CLASSES_JAR "blockpuzzle-java.jar"
#endif

namespace jvmhost {
namespace {

// Set by start() only after the JVM has been made, so null means that no host runs yet and a
// failed start leaves it null.
JvmHost* gHost = nullptr;
// Guards gConsole, which the JVM's threads append to in the hook while a caller takes the text.
std::mutex gConsoleMutex;
std::string gConsole;
bool gEchoConsole = true;

// The JVM prints its own messages (and -Xcheck:jni its warnings) through this hook, on
// whichever of its threads; kept so that tests can read them back.
jint JNICALL consoleHook(FILE* stream, const char* format, va_list args) {
    va_list copy;
    // Formatting uses up a va_list, so each pass works on its own copy and args stays fresh for
    // the second pass.
    va_copy(copy, args);
    char buffer[1024];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    std::string text;
    // The length leaves out the terminator, so 1023 characters still fit the buffer and 1024 do
    // not. A message of 1500 is formatted again into 1501 bytes and then cut to 1500 to drop the
    // terminator. A negative length, a formatting error, takes neither branch and leaves the text
    // empty.
    if (length >= static_cast<int>(sizeof buffer)) {
        text.resize(static_cast<std::size_t>(length) + 1);
        va_copy(copy, args);
        std::vsnprintf(text.data(), text.size(), format, copy);
        va_end(copy);
        text.resize(static_cast<std::size_t>(length));
    } else if (length > 0) {
        text.assign(buffer, static_cast<std::size_t>(length));
    }
    {
        std::lock_guard<std::mutex> guard(gConsoleMutex);
        gConsole += text;
    }
    // Printed after the lock is released, so a slow stream does not hold up other printing
    // threads. fputs takes the text as it is, so percent signs in it are not read as a format
    // again.
    if (gEchoConsole) std::fputs(text.c_str(), stream == stdout ? stdout : stderr);
    return length;
}

// Owns one JNI local reference and deletes it at the end of the scope. A thread attached from
// native code has no returning Java frame to free its references, so they would otherwise pile up.
// Copying is off because two owners would delete the same reference twice. The deletion is allowed
// by JNI even while an exception is pending.
template <class T>
class Local {
public:
    Local(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~Local() {
        if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
    }
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

// Answers whether an exception was pending, and clears it. Most JNI functions must not be called
// with one pending, so this runs after each step that can throw.
bool cleared(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Looks up a static method of the activity class and calls `call` with it.
template <class Call>
bool withStatic(JNIEnv* env, const std::string& name, const char* signature, Call call) {
    // A thread that could not be attached has no env, and env() then answers null. Callers pass it
    // on unchecked because this line turns it into false.
    if (env == nullptr) return false;
    Local<jclass> cls(env, env->FindClass(JNIUtils::CLASS_NAME.c_str()));
    if (cleared(env) || !cls) return false;
    jmethodID id = env->GetStaticMethodID(cls.get(), name.c_str(), signature);
    // A failed look-up leaves NoSuchMethodError pending. It is cleared here, so an absent switch
    // is just a false answer to the caller.
    if (cleared(env) || id == nullptr) return false;
    call(cls.get(), id);
    // An exception left by the call, from the Java method or from making its arguments, is cleared
    // here and makes the answer false.
    return !cleared(env);
}

}  // namespace

std::string JvmHost::defaultClassPath() { return BP_JAVA_CLASSES_JAR; }

std::string JvmHost::defaultClassArchive() { return BP_JAVA_CLASS_ARCHIVE; }

JvmHost* JvmHost::start() { return start(Options{}); }

JvmHost* JvmHost::start(const Options& options) {
    if (gHost != nullptr) return gHost;
    // Set before the JVM is made, because the hook can already print during creation.
    gEchoConsole = options.echoConsole;

    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + (options.classPath.empty() ? defaultClassPath() : options.classPath));
    // The archive is tied to the built jar, so any class path given by the caller leaves it out,
    // as does an archive file that cannot be read.
    if (options.classArchive && options.classPath.empty() && ::access(defaultClassArchive().c_str(), R_OK) == 0) {
        texts.push_back("-XX:SharedArchiveFile=" + defaultClassArchive());
        // A stale archive is news for no one: the JVM then loads the classes as it would anyway.
        texts.push_back("-Xlog:cds=off");
        texts.push_back("-Xlog:cds+dynamic=off");
    }
    if (options.checkJni) texts.push_back("-Xcheck:jni");
    // Quiet and deterministic: no messages on standard output, no viewer windows, one locale.
    texts.push_back("-Dblockpuzzle.quiet=true");
    texts.push_back("-Dblockpuzzle.openViewer=false");
    texts.push_back("-Duser.language=en");
    texts.push_back("-Duser.country=US");
    // The desktop window's own JVM options (a small heap, one collector, one compiler).
    std::istringstream runtimeOptions(BP_JAVA_RUNTIME_OPTIONS);
    // Splits at white space, so a single option cannot contain a space: "-Xa -Xb" becomes two
    // options.
    for (std::string option; runtimeOptions >> option;) texts.push_back(option);
    for (const std::string& extra : options.extraOptions) texts.push_back(extra);

    std::vector<JavaVMOption> vmOptions;
    vmOptions.reserve(texts.size() + 1);
    // The options point into the strings of texts, so texts must be complete before this loop. A
    // later push_back could move the strings and leave the pointers dangling, and texts must also
    // live until JNI_CreateJavaVM returns.
    for (std::string& text : texts) vmOptions.push_back(JavaVMOption{text.data(), nullptr});
    // "vfprintf" is the JNI option name for the print hook, and the function travels in the
    // entry's extraInfo field. It is the one entry beyond texts, hence the reserve of size plus
    // one.
    vmOptions.push_back(JavaVMOption{const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&consoleHook)});

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the JVM does not know makes the creation fail instead of being dropped silently,
    // so a misspelt extra option shows up as a null host.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (result != JNI_OK || vm == nullptr) {
        std::fprintf(stderr, "jvmhost: the JVM could not be made (JNI_CreateJavaVM answered %d)\n", result);
        return nullptr;
    }
    gHost = new JvmHost();
    gHost->vm_ = vm;
    gHost->checkJni_ = options.checkJni;
    // The native methods are bound before the game gets the JVM, so Java code the game calls can
    // already call back into it.
    AppEntry::registerNatives(env);
    gHost->connectGame();
    return gHost;
}

JvmHost* JvmHost::current() { return gHost; }

JNIEnv* JvmHost::env() const {
    JNIEnv* env = nullptr;
    // For a thread that is already attached this only fetches its env, so it can be called before
    // every operation.
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
}

void JvmHost::setEchoConsole(bool echo) { gEchoConsole = echo; }

void JvmHost::connectGame() { JNIUtils::setJavaVM(vm_); }

void JvmHost::disconnectGame() { JNIUtils::setJavaVM(nullptr); }

std::string JvmHost::takeConsoleOutput() {
    std::lock_guard<std::mutex> guard(gConsoleMutex);
    std::string out;
    // The swap empties the store under the same lock that the hook takes, so each message lands in
    // exactly one take.
    out.swap(gConsole);
    return out;
}

namespace {

// The tag the measuring thread's object carries while its references are counted.
constexpr jlong kMeasuringThreadTag = 0x6c6f63616c73;  // "locals"

struct LocalCount {
    long count = 0;
};

// Counts the roots that are JNI local references of the tagged thread; visits nothing below a
// root, so the walk stays at the roots.
jint JNICALL countLocalRoot(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo* info, jlong, jlong, jlong,
                            jlong*, jlong*, jint, void* data) {
    // The info is a union, so its jni_local part may be read only once the kind is known to be a
    // JNI local.
    if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info && info->jni_local.thread_tag == kMeasuringThreadTag)
        ++static_cast<LocalCount*>(data)->count;
    // Zero lacks the JVMTI_VISIT_OBJECTS flag, which is what keeps the walk from following the
    // object's own references.
    return 0;
}

}  // namespace

long JvmHost::liveLocalReferences() {
    JNIEnv* e = env();
    if (e == nullptr || !checkJni_) return -1;
    // The JVM tool interface's walk of the heap's roots names every JNI local reference with its
    // thread: the checker's own report of the count is gone from later JDK 17 updates.
    if (jvmti_ == nullptr) {
        jvmtiEnv* tools = nullptr;
        if (vm_->GetEnv(reinterpret_cast<void**>(&tools), JVMTI_VERSION_1_2) != JNI_OK || tools == nullptr) return -1;
        jvmtiCapabilities wanted{};
        // Both SetTag and FollowReferences need this capability.
        wanted.can_tag_objects = 1;
        if (tools->AddCapabilities(&wanted) != JVMTI_ERROR_NONE) {
            tools->DisposeEnvironment();
            return -1;
        }
        // Kept only once the capability is granted. After a failure the environment is disposed of
        // and jvmti_ stays null, so the next count tries again.
        jvmti_ = tools;
    }
    jthread self = nullptr;
    if (jvmti_->GetCurrentThread(&self) != JVMTI_ERROR_NONE || self == nullptr) return -1;
    const bool tagged = jvmti_->SetTag(self, kMeasuringThreadTag) == JVMTI_ERROR_NONE;
    // GetCurrentThread hands out a local reference of its own. It is deleted before the walk, or
    // the count would be one too high; the tag stays on the thread object without it.
    e->DeleteLocalRef(self);
    if (!tagged) return -1;
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = &countLocalRoot;
    LocalCount counted;
    // No heap filter, no class filter and no start object: the walk begins at the heap roots,
    // where the JNI locals are reported.
    if (jvmti_->FollowReferences(0, nullptr, nullptr, &callbacks, &counted) != JVMTI_ERROR_NONE) return -1;
    return counted.count;
}

bool JvmHost::clearPendingException() {
    JNIEnv* e = env();
    return e != nullptr && cleared(e);
}

bool JvmHost::setRecording(bool on) {
    JNIEnv* e = env();
    return withStatic(e, "setRecording", "(Z)V",
                      [&](jclass cls, jmethodID id) { e->CallStaticVoidMethod(cls, id, on ? JNI_TRUE : JNI_FALSE); });
}

std::vector<std::string> JvmHost::takeRecordedCalls() {
    std::vector<std::string> calls;
    JNIEnv* e = env();
    withStatic(e, "takeRecordedCalls", "()[Ljava/lang/String;", [&](jclass cls, jmethodID id) {
        Local<jobjectArray> array(e, static_cast<jobjectArray>(e->CallStaticObjectMethod(cls, id)));
        // An exception is left pending here for withStatic to clear. The list then stays empty,
        // which looks the same to the caller as no recorded calls.
        if (e->ExceptionCheck() || !array) return;
        const jsize count = e->GetArrayLength(array.get());
        for (jsize i = 0; i < count; ++i) {
            // Released on each pass, so a long recording holds one element reference at a time.
            Local<jstring> item(e, static_cast<jstring>(e->GetObjectArrayElement(array.get(), i)));
            if (e->ExceptionCheck()) return;
            calls.push_back(JNIUtils::toStdString(e, item.get()));
        }
    });
    return calls;
}

bool JvmHost::forceLanguage(int code) { return callStatic("forceLanguage", code); }

bool JvmHost::clearForcedLanguage() { return callStatic("clearForcedLanguage"); }

bool JvmHost::setShareFolder(const std::string& folder) { return callStatic("setShareFolder", folder); }

bool JvmHost::setFault(const std::string& method, const std::string& fault) {
    // Any other word is turned down before either side is touched.
    if (fault != "throw" && fault != "null" && fault != "missing" && fault != "ok") return false;
    // Hiding happens in the JNI function table, the other faults in the Java side. Each of those
    // also shows the method again: "missing" followed by "null" makes it findable, so that its
    // null answer can be reached.
    if (!MissingMethods::setHidden(vm_, method, fault == "missing")) return false;
    JNIEnv* e = env();
    return withStatic(e, "setFault", "(Ljava/lang/String;Ljava/lang/String;)V", [&](jclass cls, jmethodID id) {
        Local<jstring> name(e, JNIUtils::toJavaString(e, method));
        Local<jstring> kind(e, JNIUtils::toJavaString(e, fault));
        if (!name || !kind) return;
        e->CallStaticVoidMethod(cls, id, name.get(), kind.get());
    });
}

bool JvmHost::clearFaults() {
    // Goes first because callStatic looks its method up through the same table, and a hidden
    // clearFaults would not be found.
    MissingMethods::clear();
    return callStatic("clearFaults");
}

bool JvmHost::callStatic(const std::string& name) {
    JNIEnv* e = env();
    // The signature must match exactly: a static method of this name that takes arguments or
    // returns a value is not found, and the answer is false.
    return withStatic(e, name, "()V", [&](jclass cls, jmethodID id) { e->CallStaticVoidMethod(cls, id); });
}

bool JvmHost::callStatic(const std::string& name, int value) {
    JNIEnv* e = env();
    return withStatic(e, name, "(I)V",
                      [&](jclass cls, jmethodID id) { e->CallStaticVoidMethod(cls, id, static_cast<jint>(value)); });
}

bool JvmHost::callStatic(const std::string& name, const std::string& value) {
    JNIEnv* e = env();
    return withStatic(e, name, "(Ljava/lang/String;)V", [&](jclass cls, jmethodID id) {
        Local<jstring> text(e, JNIUtils::toJavaString(e, value));
        // Without the string the method is not called at all, rather than called with null.
        if (!text) return;
        e->CallStaticVoidMethod(cls, id, text.get());
    });
}

}  // namespace jvmhost
