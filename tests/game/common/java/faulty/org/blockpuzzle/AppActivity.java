// A faulty activity class for tests: the methods the library calls exist with the right
// signatures but throw or answer nonsense, as the mode says.
package org.blockpuzzle;

import java.util.ArrayList;
import java.util.List;

public class AppActivity {
    /** Every method throws. */
    public static final int MODE_THROW = 0;
    /** Odd answers: language 7, no texts, getActivity answers a string, not an activity. */
    public static final int MODE_ODD_ANSWERS = 1;
    /** getActivity answers the activity; share throws. */
    public static final int MODE_SHARE_THROWS = 2;

    private static int mode = MODE_THROW;
    private static boolean recording;
    private static final List<String> recorded = new ArrayList<>();
    private static final AppActivity activity = new AppActivity();

    public static synchronized void setMode(int newMode) { mode = newMode; }

    public static void onJniCall(int code) {
        record("onJniCall " + code);
        if (mode() == MODE_THROW) throw new IllegalStateException("onJniCall fails");
    }

    public static int getCurrentLanguage() {
        record("getCurrentLanguage");
        if (mode() == MODE_THROW) throw new IllegalStateException("getCurrentLanguage fails");
        return mode() == MODE_ODD_ANSWERS ? 7 : 1;
    }

    public static String getLocalizationString(int id) {
        record("getLocalizationString " + id);
        if (mode() == MODE_THROW) throw new IllegalStateException("getLocalizationString fails");
        return mode() == MODE_ODD_ANSWERS ? null : "text " + id;
    }

    public static Object getActivity() {
        record("getActivity");
        if (mode() == MODE_THROW) throw new IllegalStateException("getActivity fails");
        return mode() == MODE_ODD_ANSWERS ? "not an activity" : activity;
    }

    public void share(String path) {
        record("share " + path);
        throw new IllegalStateException("share fails");
    }

    public static void logEvent(String name) {
        record("logEvent " + name);
        if (mode() == MODE_THROW) throw new IllegalStateException("logEvent fails");
    }

    public static synchronized void setRecording(boolean on) {
        recording = on;
        recorded.clear();
    }

    public static synchronized String[] takeRecordedCalls() {
        String[] calls = recorded.toArray(new String[0]);
        recorded.clear();
        return calls;
    }

    private static synchronized int mode() { return mode; }

    private static synchronized void record(String call) {
        if (recording) recorded.add(call);
    }
}
