// Makes methods of the activity class look absent to every JNI look-up, as a Java side built
// without them would: GetStaticMethodID and GetMethodID answer null with NoSuchMethodError
// pending. Done by swapping the JVM's JNI function table (the tool interface's documented way to
// intercept JNI), so the game's own look-up code runs unchanged.
#pragma once

#include <jni.h>

#include <string>

namespace jvmhost {

class MissingMethods {
public:
    // Hides or shows again a method of the activity class by name (every signature). The
    // first hide installs the interception; false when the JVM offers no tool interface.
    static bool setHidden(JavaVM* vm, const std::string& name, bool hidden);
    // Shows every hidden method again.
    static void clear();
};

}  // namespace jvmhost
