// The desktop stand-in for the phone app's activity: loads the native game and serves its calls.
package org.blockpuzzle;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Properties;
import java.util.TimeZone;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

/**
 * The library calls the static methods onJniCall, getCurrentLanguage, getLocalizationString,
 * getActivity and logEvent, and the instance method share, by these exact names and signatures.
 * A desktop user gets: the language from --lang or the system locale, texts from the bundled
 * resource files, shared pictures copied to the desktop's pictures folder, analytics events and
 * commands appended to "analytics.log" (events and commands) and "commands.log" (commands with
 * their meaning), each turned over at 1 MiB, in the user's state folder when main runs the game
 * (in the game's writable folder for an embedded Java side: tests, the runner).
 *
 * Tests drive the static switches at the end (call recording, a forced language, the share
 * folder). Everything runs on the game's main-loop thread, but the switches are synchronised so
 * that a test thread may read them too.
 */
public class AppActivity {
    public static final int LANGUAGE_ENGLISH = 0;
    public static final int LANGUAGE_CHINESE_SIMPLIFIED = 1;
    public static final int LANGUAGE_CHINESE_TRADITIONAL = 2;

    public static final int COMMAND_STARTED = 4113;
    public static final int COMMAND_BIG_AD = 4116;
    public static final int COMMAND_BACK_ONCE = 4117;
    /** The text id of the window's "press again to quit" notice, and how long it shows. */
    static final int QUIT_AGAIN_TEXT = 61;
    static final double QUIT_WINDOW_SECONDS = 2;
    static final double NOTICE_SECONDS = 5;

    static final String ANALYTICS_LOG = "analytics.log";
    static final String COMMAND_LOG = "commands.log";
    /** A log turns over at 1 MiB. */
    static final long LOG_LIMIT = 1024 * 1024;

    private static final AppActivity activity = new AppActivity();
    private static final Object lock = new Object();
    private static final Map<Integer, Properties> texts = new HashMap<>();

    private static Integer optionLanguage;   // from --lang
    private static boolean classic;          // --classic: the game without the player features
    private static Integer forcedLanguage;   // test switch
    private static boolean recording;
    private static final List<String> recorded = new ArrayList<>();
    private static String shareFolder;       // null: where a desktop user keeps pictures
    private static File logFolder;           // null: the game's writable folder (tests, the runner)
    private static final Map<String, String> faults = new HashMap<>();  // method name -> "throw" or "null"

    /** Runs the game in a desktop window, exactly as a phone starts the app. */
    public static void main(String[] args) {
        synchronized (lock) {
            optionLanguage = languageOption(args);
            classic = Arrays.asList(args).contains("--classic");
            // A desktop user's logs are state, kept apart from the game's data.
            logFolder = stateFolder(System.getenv("XDG_STATE_HOME"), System.getProperty("user.home"));
        }
        new LogWarmUp().start();
        System.loadLibrary("blockpuzzle");
        // A terminate signal runs the shutdown hooks and then exits the process under the game
        // loop's feet; ask the loop to end and wait for it, so the game shuts down in order.
        CountDownLatch finished = new CountDownLatch(1);
        Runtime.getRuntime().addShutdownHook(new QuitOnTerminate(finished));
        int status = nativeRun(args);
        finished.countDown();
        System.exit(status);
    }

    /**
     * Readies what the game's first command is logged with (the time zone's rules, the file
     * classes) while the library loads and the window opens, instead of in the command itself:
     * a few milliseconds of every start. Nothing is written. A class of its own rather than a
     * lambda, as the shutdown hook is.
     */
    static final class LogWarmUp extends Thread {
        LogWarmUp() {
            super("log warm-up");
            setDaemon(true);
        }

        @Override
        public void run() {
            LogStamp.lineStamp(System.currentTimeMillis(), TimeZone.getDefault());
            Path log = new File(logFolder(), COMMAND_LOG).toPath();
            if (Files.exists(log, LinkOption.NOFOLLOW_LINKS)) Files.isRegularFile(log, LinkOption.NOFOLLOW_LINKS);
            "warm".getBytes(StandardCharsets.UTF_8);
        }
    }

    /**
     * The shutdown hook: asks the game loop to end and waits for it. A class of its own rather
     * than a lambda, whose first use sets up a method-handle factory at every start.
     */
    private static final class QuitOnTerminate extends Thread {
        private final CountDownLatch finished;

        QuitOnTerminate(CountDownLatch finished) {
            this.finished = finished;
        }

        @Override
        public void run() {
            nativeRequestQuit();
            try {
                finished.await(3, TimeUnit.SECONDS);
            } catch (InterruptedException ignored) {
                Thread.currentThread().interrupt();
            }
        }
    }

    /** Starts the library's entry point and runs the game until its window closes. */
    static native int nativeRun(String[] args);

    /** Asks the running game loop to end, as closing the window does. Any thread. */
    static native void nativeRequestQuit();

    /** The game's writable folder (with a trailing slash). */
    static native String nativeWritablePath();

    /** Shows a short notice in the game's window for a few seconds. Any thread. */
    static native void nativeNotice(String text, double seconds);

    // ---- the methods the library calls --------------------------------------------------

    /** A numbered command from the game; logged, and 4117 tells the user how to quit. */
    public static void onJniCall(int code) {
        record("onJniCall " + code);
        injectThrow("onJniCall");
        String meaning;
        switch (code) {
            case COMMAND_STARTED: meaning = "game running (started or back from the background)"; break;
            case COMMAND_BIG_AD: meaning = "full-screen advertisement asked for (none on the desktop)"; break;
            case COMMAND_BACK_ONCE: meaning = "back pressed once"; break;
            default: meaning = "unknown command"; break;
        }
        appendLine(COMMAND_LOG, code + "\t" + meaning);
        // Commands are moments of the app's life too; the analytics log keeps them in order
        // with the events.
        appendLine(ANALYTICS_LOG, "command " + code);
        if (code == COMMAND_BACK_ONCE) {
            say("Press back (Escape) again within two seconds to quit.");
            // The player features say it in the window too, for as long as a second press quits.
            if (!classicPlay()) noticeInWindow(textOr(QUIT_AGAIN_TEXT, "Press Esc again to quit"), QUIT_WINDOW_SECONDS);
        }
    }

    /** 0 English, 1 Simplified Chinese, 2 Traditional Chinese. */
    public static int getCurrentLanguage() {
        record("getCurrentLanguage");
        injectThrow("getCurrentLanguage");
        return currentLanguage();
    }

    /** The text of an id in the current language; null when there is none. */
    public static String getLocalizationString(int id) {
        record("getLocalizationString " + id);
        if (injectThrowOrNull("getLocalizationString")) return null;
        return textsOf(currentLanguage()).getProperty(Integer.toString(id));
    }

    /** The activity object, the receiver of share. */
    public static Object getActivity() {
        record("getActivity");
        if (injectThrowOrNull("getActivity")) return null;
        return activity;
    }

    /** Copies the picture where a desktop user finds pictures, opens it when possible, says where. */
    public void share(String path) {
        record("share " + path);
        injectThrow("share");
        File source = new File(path);
        if (!source.isFile()) {
            say("Nothing to share: " + path + " does not exist.");
            return;
        }
        File folder = shareFolder();
        if (!folder.isDirectory() && !folder.mkdirs()) {
            say("Cannot share: " + folder + " cannot be made.");
            return;
        }
        String stamp = LogStamp.fileStamp(System.currentTimeMillis(), TimeZone.getDefault());
        File target = new File(folder, "blockpuzzle-score-" + stamp + ".png");
        try {
            Files.copy(source.toPath(), target.toPath(), StandardCopyOption.REPLACE_EXISTING);
        } catch (IOException e) {
            say("Cannot share: copying to " + target + " failed (" + e.getMessage() + ").");
            return;
        }
        say("Score picture saved to " + target.getAbsolutePath());
        noticeInWindow("Score picture saved in\n" + folder.getAbsolutePath(), NOTICE_SECONDS);
        openInViewer(target);
    }

    /** One analytics event, appended to the analytics log. */
    public static void logEvent(String name) {
        record("logEvent " + name);
        injectThrow("logEvent");
        appendLine(ANALYTICS_LOG, name);
    }

    // ---- switches for tests ---------------------------------------------------------------

    /** Switches call recording on or off; switching it on starts an empty record. */
    public static void setRecording(boolean on) {
        synchronized (lock) {
            recording = on;
            recorded.clear();
        }
    }

    /** The calls recorded since the last take ("onJniCall 4113", "logEvent Resume", ...). */
    public static String[] takeRecordedCalls() {
        synchronized (lock) {
            String[] calls = recorded.toArray(new String[0]);
            recorded.clear();
            return calls;
        }
    }

    /** Makes getCurrentLanguage answer this code, as if the device language had changed. */
    public static void forceLanguage(int code) {
        synchronized (lock) {
            forcedLanguage = code;
        }
    }

    public static void clearForcedLanguage() {
        synchronized (lock) {
            forcedLanguage = null;
        }
    }

    /** Where shared pictures go; null restores the default. */
    public static void setShareFolder(String folder) {
        synchronized (lock) {
            shareFolder = folder;
        }
    }

    /**
     * Makes a method misbehave from its next call on, after recording the call: "throw" (a
     * RuntimeException), "null" (getLocalizationString and getActivity answer null), anything
     * else clears the fault. Unknown method names are kept and never match.
     */
    public static void setFault(String method, String fault) {
        synchronized (lock) {
            if ("throw".equals(fault) || "null".equals(fault)) {
                faults.put(method, fault);
            } else {
                faults.remove(method);
            }
        }
    }

    public static void clearFaults() {
        synchronized (lock) {
            faults.clear();
        }
    }

    // ---- inner working --------------------------------------------------------------------

    private static String faultOf(String method) {
        synchronized (lock) {
            return faults.get(method);
        }
    }

    private static void injectThrow(String method) {
        if ("throw".equals(faultOf(method))) throw new RuntimeException("injected fault: " + method + " throws");
    }

    /** Throws for "throw"; true for "null" (the caller answers null). */
    private static boolean injectThrowOrNull(String method) {
        injectThrow(method);
        return "null".equals(faultOf(method));
    }

    private static void record(String call) {
        synchronized (lock) {
            if (recording) recorded.add(call);
        }
    }

    static int currentLanguage() {
        synchronized (lock) {
            if (forcedLanguage != null) return forcedLanguage;
            if (optionLanguage != null) return optionLanguage;
        }
        return languageOfLocale(Locale.getDefault());
    }

    /** The code of "--lang N" among the arguments; null when absent or not a number. */
    static Integer languageOption(String[] args) {
        Integer code = null;
        for (int i = 0; i < args.length; i++) {
            if (!args[i].equals("--lang")) continue;
            if (i + 1 < args.length) {
                try {
                    code = Integer.parseInt(args[i + 1].trim());
                    continue;
                } catch (NumberFormatException e) {
                    // reported below
                }
            }
            System.err.println("--lang wants 0 (English), 1 (Simplified Chinese) or 2 (Traditional Chinese); "
                    + "using the system language");
            code = null;
        }
        return code;
    }

    /** The code of a locale: the script decides when it is named, else the region. */
    static int languageOfLocale(Locale locale) {
        if (!locale.getLanguage().equals("zh")) return LANGUAGE_ENGLISH;
        String script = locale.getScript();
        if (script.equals("Hant")) return LANGUAGE_CHINESE_TRADITIONAL;
        if (script.equals("Hans")) return LANGUAGE_CHINESE_SIMPLIFIED;
        String country = locale.getCountry();
        if (country.equals("TW") || country.equals("HK") || country.equals("MO")) return LANGUAGE_CHINESE_TRADITIONAL;
        return LANGUAGE_CHINESE_SIMPLIFIED;
    }

    private static Properties textsOf(int language) {
        String suffix;
        switch (language) {
            case LANGUAGE_CHINESE_SIMPLIFIED: suffix = "zh_Hans"; break;
            case LANGUAGE_CHINESE_TRADITIONAL: suffix = "zh_Hant"; break;
            default: suffix = "en"; language = LANGUAGE_ENGLISH; break;
        }
        synchronized (lock) {
            Properties found = texts.get(language);
            if (found != null) return found;
            Properties loaded = new Properties();
            String name = "strings_" + suffix + ".properties";
            try (InputStream in = AppActivity.class.getResourceAsStream(name)) {
                if (in == null) {
                    System.err.println("AppActivity: text resource " + name + " is missing; texts fall back");
                } else {
                    try (Reader reader = new InputStreamReader(in, StandardCharsets.UTF_8)) {
                        loaded.load(reader);
                    }
                }
            } catch (IOException | IllegalArgumentException e) {
                System.err.println("AppActivity: text resource " + name + " is unreadable: " + e.getMessage());
            }
            texts.put(language, loaded);
            return loaded;
        }
    }

    static File writableFolder() {
        String path = null;
        try {
            path = nativeWritablePath();
        } catch (UnsatisfiedLinkError e) {
            // Only when the library is not loaded; the working folder keeps the logs then.
        }
        if (path == null || path.isEmpty()) path = System.getProperty("user.dir");
        return new File(path);
    }

    private static File shareFolder() {
        synchronized (lock) {
            if (shareFolder != null) return new File(shareFolder);
        }
        return picturesFolder(System.getenv("XDG_CONFIG_HOME"), System.getProperty("user.home"));
    }

    /**
     * The desktop's pictures folder: XDG_PICTURES_DIR as user-dirs.dirs (in the configuration
     * folder, $XDG_CONFIG_HOME or ~/.config) names it, "$HOME/..." or an absolute path; else
     * ~/Pictures.
     */
    static File picturesFolder(String configHome, String home) {
        File config = configHome != null && configHome.startsWith("/") ? new File(configHome) : new File(home, ".config");
        File dirs = new File(config, "user-dirs.dirs");
        if (dirs.isFile() && dirs.length() < 64 * 1024) {
            try {
                for (String line : Files.readAllLines(dirs.toPath(), StandardCharsets.UTF_8)) {
                    String named = userDirValue(line.trim(), "XDG_PICTURES_DIR", home);
                    if (named != null) return new File(named);
                }
            } catch (IOException | RuntimeException e) {
                System.err.println("AppActivity: cannot read " + dirs + ": " + e.getMessage() + "; pictures go to ~/Pictures");
            }
        }
        return new File(home, "Pictures");
    }

    /** The folder a user-dirs.dirs line gives the key: KEY="$HOME/sub" or KEY="/abs"; null otherwise. */
    private static String userDirValue(String line, String key, String home) {
        if (!line.startsWith(key + "=\"") || !line.endsWith("\"") || line.length() < key.length() + 3) return null;
        String value = line.substring(key.length() + 2, line.length() - 1);
        if (value.equals("$HOME") || value.equals("$HOME/")) return null;  // the folder is switched off
        if (value.startsWith("$HOME/")) return new File(home, value.substring(6)).getPath();
        return value.startsWith("/") ? value : null;
    }

    /** Where a desktop user's logs go: $XDG_STATE_HOME/blockpuzzle, else ~/.local/state/blockpuzzle. */
    static File stateFolder(String stateHome, String home) {
        if (stateHome != null && stateHome.startsWith("/")) return new File(stateHome, "blockpuzzle");
        return new File(new File(home, ".local/state"), "blockpuzzle");
    }

    /** Where the logs go from now on; null: the game's writable folder. */
    static void setLogFolder(File folder) {
        synchronized (lock) {
            logFolder = folder;
        }
    }

    private static File logFolder() {
        synchronized (lock) {
            if (logFolder != null) return logFolder;
        }
        return writableFolder();
    }

    /**
     * A log that a line would take past LOG_LIMIT becomes "<name>.1" (the one before it goes), so
     * a log never grows without end and the last lines before the turn are kept.
     */
    static void rotateWhenFull(Path log, int adding) throws IOException {
        if (!Files.isRegularFile(log, LinkOption.NOFOLLOW_LINKS)) return;
        if (Files.size(log) + adding <= LOG_LIMIT) return;
        Path older = log.resolveSibling(log.getFileName() + ".1");
        Files.move(log, older, StandardCopyOption.REPLACE_EXISTING);
    }

    private static void appendLine(String logName, String text) {
        File folder = logFolder();
        String stamp = LogStamp.lineStamp(System.currentTimeMillis(), TimeZone.getDefault());
        byte[] line = (stamp + "\t" + text + "\n").getBytes(StandardCharsets.UTF_8);
        if (!folder.isDirectory()) folder.mkdirs();
        Path log = new File(folder, logName).toPath();
        // Only a regular file (or nothing) is appended to: a link planted there would send the
        // lines into a file outside the folder, and opening a FIFO for writing waits for a reader.
        if (Files.exists(log, LinkOption.NOFOLLOW_LINKS) && !Files.isRegularFile(log, LinkOption.NOFOLLOW_LINKS)) {
            System.err.println("AppActivity: cannot append to " + logName + " in " + folder + ": not a regular file");
            return;
        }
        try {
            rotateWhenFull(log, line.length);
        } catch (IOException e) {
            System.err.println("AppActivity: cannot turn " + logName + " in " + folder + " over: " + e.getMessage());
        }
        try (OutputStream out = Files.newOutputStream(log, StandardOpenOption.CREATE, StandardOpenOption.APPEND,
                LinkOption.NOFOLLOW_LINKS)) {
            out.write(line);
        } catch (IOException e) {
            System.err.println("AppActivity: cannot append to " + logName + " in " + folder + ": " + e.getMessage());
        }
    }

    private static boolean classicPlay() {
        synchronized (lock) {
            return classic;
        }
    }

    /** The text of an id in the current language, or the English wording when there is none. */
    private static String textOr(int id, String english) {
        return textsOf(currentLanguage()).getProperty(Integer.toString(id), english);
    }

    /** The window shows what happened (nothing when the library is not loaded). */
    private static void noticeInWindow(String text, double seconds) {
        try {
            nativeNotice(text, seconds);
        } catch (UnsatisfiedLinkError e) {
            // A test's own class or a run without the library: the line on standard output says it.
        }
    }

    private static void say(String message) {
        if (!Boolean.getBoolean("blockpuzzle.quiet")) System.out.println(message);
    }

    private static void openInViewer(File picture) {
        if (System.getProperty("blockpuzzle.openViewer", "true").equals("false")) return;
        String display = System.getenv("DISPLAY");
        String wayland = System.getenv("WAYLAND_DISPLAY");
        if ((display == null || display.isEmpty()) && (wayland == null || wayland.isEmpty())) return;
        String path = System.getenv("PATH");
        if (path == null) return;
        for (String dir : path.split(File.pathSeparator)) {
            File opener = new File(dir, "xdg-open");
            if (opener.canExecute()) {
                try {
                    new ProcessBuilder(opener.getPath(), picture.getAbsolutePath())
                            .redirectOutput(ProcessBuilder.Redirect.DISCARD)
                            .redirectError(ProcessBuilder.Redirect.DISCARD)
                            .start();
                } catch (IOException e) {
                    System.err.println("AppActivity: xdg-open failed: " + e.getMessage());
                }
                return;
            }
        }
    }
}
