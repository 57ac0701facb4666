// The page's stand-in for the Java side: a JavaVM and a JNIEnv whose few functions the game's
// bridge uses (class and method look-up, static and instance calls, strings, local references,
// exceptions) reach the page's platform object (`Module.platform`, web/platform.js), whose
// methods carry the Java side's names: onJniCall, getCurrentLanguage, getLocalizationString,
// getActivity, share, logEvent. A method the page lacks is looked up as missing, as a Java side
// without it would be; any other class or signature is not found. The game's JNIUtils runs
// unchanged on top of it. One thread; the objects it hands out are its own.
#pragma once

#include <jni.h>

namespace web {

// The one JavaVM of the page; hand it to JNIUtils::setJavaVM.
JavaVM* javaVM();

}  // namespace web
