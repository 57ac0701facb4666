// A Java side that reports a Chinese device but has no localised texts at all, for the dialogs'
// fallback wording.
package org.blockpuzzle;

import java.util.ArrayList;
import java.util.List;

public class AppActivity {
    private static final List<String> recorded = new ArrayList<>();
    private static boolean recording = false;

    public static void onJniCall(int code) {
        record("onJniCall " + code);
    }

    public static int getCurrentLanguage() {
        record("getCurrentLanguage");
        return 1;
    }

    /** No texts: every id is unknown. */
    public static String getLocalizationString(int id) {
        record("getLocalizationString " + id);
        return null;
    }

    public static void logEvent(String name) {
        record("logEvent " + name);
    }

    public static void setRecording(boolean on) {
        synchronized (recorded) {
            recording = on;
            recorded.clear();
        }
    }

    public static String[] takeRecordedCalls() {
        synchronized (recorded) {
            String[] calls = recorded.toArray(new String[0]);
            recorded.clear();
            return calls;
        }
    }

    private static void record(String call) {
        synchronized (recorded) {
            if (recording) recorded.add(call);
        }
    }
}
