// Checks where the desktop Java side keeps a user's files: pictures as user-dirs.dirs names them,
// logs in the state folder, turned over at 1 MiB.
package org.blockpuzzle;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

/** Exits 1, naming each failed check. */
public final class DesktopFoldersCheck {
    private static final List<String> failures = new ArrayList<>();

    public static void main(String[] args) throws IOException {
        Path scratch = Files.createTempDirectory("bp-folders");
        try {
            picturesFollowUserDirs(scratch);
            stateFolderFollowsXdg();
            logsTurnOverAtOneMebibyte(scratch);
        } finally {
            try (Stream<Path> all = Files.walk(scratch)) {
                all.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
        for (String failure : failures) System.err.println("DesktopFoldersCheck: " + failure);
        if (!failures.isEmpty()) System.exit(1);
        System.out.println("DesktopFoldersCheck: all checks hold");
    }

    private static void expect(boolean holds, String what) {
        if (!holds) failures.add(what);
    }

    private static void picturesFollowUserDirs(Path scratch) throws IOException {
        String home = scratch.resolve("home").toString();
        Path config = scratch.resolve("config");
        Files.createDirectories(config);
        String[][] cases = {
            // user-dirs.dirs, the folder wanted (relative to home when not absolute)
            {null, "Pictures"},
            {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder"},
            {"XDG_PICTURES_DIR=\"/srv/shared pictures\"\n", "/srv/shared pictures"},
            {"XDG_PICTURES_DIR=\"$HOME/\"\n", "Pictures"},
            {"XDG_PICTURES_DIR=relative/without/quotes\n", "Pictures"},
        };
        for (String[] c : cases) {
            Path dirs = config.resolve("user-dirs.dirs");
            Files.deleteIfExists(dirs);
            if (c[0] != null) Files.write(dirs, c[0].getBytes(StandardCharsets.UTF_8));
            File want = c[1].startsWith("/") ? new File(c[1]) : new File(home, c[1]);
            File got = AppActivity.picturesFolder(config.toString(), home);
            expect(got.equals(want), "pictures for " + c[0] + ": " + got + ", not " + want);
        }
        // Without XDG_CONFIG_HOME the file is looked for in ~/.config.
        Path homeConfig = scratch.resolve("home/.config");
        Files.createDirectories(homeConfig);
        Files.write(homeConfig.resolve("user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n".getBytes(StandardCharsets.UTF_8));
        File got = AppActivity.picturesFolder(null, home);
        expect(got.equals(new File(home, "Fotos")), "pictures from ~/.config: " + got);
    }

    private static void stateFolderFollowsXdg() {
        expect(AppActivity.stateFolder("/s", "/h").equals(new File("/s/blockpuzzle")), "state folder from XDG_STATE_HOME");
        expect(AppActivity.stateFolder(null, "/h").equals(new File("/h/.local/state/blockpuzzle")), "state folder default");
        // A relative XDG_STATE_HOME is to be ignored.
        expect(AppActivity.stateFolder("rel", "/h").equals(new File("/h/.local/state/blockpuzzle")),
                "relative XDG_STATE_HOME ignored");
    }

    private static void logsTurnOverAtOneMebibyte(Path scratch) throws IOException {
        Path logs = scratch.resolve("state/blockpuzzle");
        AppActivity.setLogFolder(logs.toFile());
        StringBuilder name = new StringBuilder("Event");
        while (name.length() < 1000) name.append('x');
        int events = 2600;  // about 2.5 MiB of lines: the log turns over twice
        for (int i = 0; i < events; i++) AppActivity.logEvent(name + " " + i);
        AppActivity.setLogFolder(null);
        Path log = logs.resolve(AppActivity.ANALYTICS_LOG);
        Path older = logs.resolve(AppActivity.ANALYTICS_LOG + ".1");
        expect(Files.isRegularFile(log) && Files.isRegularFile(older), "the log and the one before it are there");
        if (!Files.isRegularFile(log) || !Files.isRegularFile(older)) return;
        expect(Files.size(log) <= AppActivity.LOG_LIMIT, "the log is " + Files.size(log) + " bytes");
        expect(Files.size(older) <= AppActivity.LOG_LIMIT, "the log before is " + Files.size(older) + " bytes");
        expect(Files.size(older) > AppActivity.LOG_LIMIT - 1100, "the log before was filled up to the limit");
        List<String> last = Files.readAllLines(log, StandardCharsets.UTF_8);
        List<String> before = Files.readAllLines(older, StandardCharsets.UTF_8);
        expect(last.get(last.size() - 1).endsWith(name + " " + (events - 1)), "the last event is the log's last line");
        // No line is lost at the turn: the older log ends just before the newer one starts.
        int firstOfLast = Integer.parseInt(last.get(0).substring(last.get(0).lastIndexOf(' ') + 1));
        String lastOfBefore = before.get(before.size() - 1);
        int lastBefore = Integer.parseInt(lastOfBefore.substring(lastOfBefore.lastIndexOf(' ') + 1));
        expect(lastBefore + 1 == firstOfLast, "the turn loses no line: " + lastBefore + " then " + firstOfLast);
        expect(!logs.resolve(AppActivity.ANALYTICS_LOG + ".2").toFile().exists(), "one older log only");
    }
}
