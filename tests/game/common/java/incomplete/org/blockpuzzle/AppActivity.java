// A deliberately incomplete activity class for tests: every method the library looks up is
// missing or exists with another signature or kind, so no look-up may succeed.
package org.blockpuzzle;

import java.util.ArrayList;
import java.util.List;

public class AppActivity {
    private static boolean recording;
    private static final List<String> recorded = new ArrayList<>();

    // "(J)V", not "(I)V".
    public static void onJniCall(long code) { record("onJniCall(long) " + code); }

    // An instance method, not a static one.
    public int getCurrentLanguage() {
        record("getCurrentLanguage(instance)");
        return 1;
    }

    // Answers a CharSequence, not a String.
    public static CharSequence getLocalizationString(int id) {
        record("getLocalizationString(CharSequence) " + id);
        return "wrong";
    }

    // No getActivity at all.

    // A static method, not an instance one.
    public static void share(String path) { record("share(static) " + path); }

    // Takes an Object, not a String.
    public static void logEvent(Object name) { record("logEvent(Object) " + name); }

    public static synchronized void setRecording(boolean on) {
        recording = on;
        recorded.clear();
    }

    public static synchronized String[] takeRecordedCalls() {
        String[] calls = recorded.toArray(new String[0]);
        recorded.clear();
        return calls;
    }

    private static synchronized void record(String call) {
        if (recording) recorded.add(call);
    }
}
