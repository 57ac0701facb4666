// The build's training run for the Java side's class-data-sharing archive.
package org.blockpuzzle;

/**
 * Run once at build time, listing the classes it loads, in a scratch folder: it asks of the
 * activity what the game asks at its start (the start command and its logs, the language, texts
 * in every language, an event), so that the archive holds the classes those calls load and a
 * start maps them instead of reading and checking each one.
 */
public final class ClassArchiveTraining {
    private ClassArchiveTraining() {}

    public static void main(String[] args) {
        new AppActivity.LogWarmUp().run();
        AppActivity.setRecording(true);
        AppActivity.onJniCall(AppActivity.COMMAND_STARTED);
        AppActivity.getCurrentLanguage();
        int[] languages = {AppActivity.LANGUAGE_ENGLISH, AppActivity.LANGUAGE_CHINESE_SIMPLIFIED,
                AppActivity.LANGUAGE_CHINESE_TRADITIONAL};
        for (int language : languages) {
            AppActivity.forceLanguage(language);
            AppActivity.getLocalizationString(1);
        }
        AppActivity.clearForcedLanguage();
        AppActivity.logEvent("Resume");
        AppActivity.getActivity();
        AppActivity.takeRecordedCalls();
        AppActivity.setRecording(false);
    }
}
