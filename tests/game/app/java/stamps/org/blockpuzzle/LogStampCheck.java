// Checks the hand-made log stamps against the date formatter over many moments and time zones.
package org.blockpuzzle;

import java.text.SimpleDateFormat;
import java.util.ArrayList;
import java.util.Date;
import java.util.List;
import java.util.Locale;
import java.util.Random;
import java.util.TimeZone;

/** Exits 1, naming the first differences, when a stamp is not the date formatter's text. */
public final class LogStampCheck {
    public static void main(String[] args) {
        String[] zones = {"UTC", "Asia/Shanghai", "America/New_York", "Europe/London", "America/St_Johns",
                "Asia/Kathmandu", "Pacific/Chatham", "Pacific/Kiritimati", "Pacific/Pago_Pago"};
        List<Long> moments = new ArrayList<>();
        // The epoch, just before it, leap days, the turn of centuries, the last moment of 9999.
        for (long m : new long[] {0L, -1L, 951_782_400_000L, 951_868_799_999L, 4_107_542_400_000L,
                946_684_799_999L, -2_208_988_800_000L, 253_402_300_799_999L, 1_772_724_000_000L}) {
            moments.add(m);
        }
        Random random = new Random(16);
        long from = -11_676_096_000_000L;  // 1600-01-01
        long to = 253_402_214_400_000L;    // 9999-12-31
        for (int i = 0; i < 50_000; i++) moments.add(from + Math.floorMod(random.nextLong(), to - from));
        for (int i = 0; i < 10_000; i++) moments.add(1_700_000_000_000L + Math.floorMod(random.nextLong(), 3_000_000_000_000L));

        int failed = 0;
        int passed = 0;
        for (String name : zones) {
            TimeZone zone = TimeZone.getTimeZone(name);
            SimpleDateFormat line = new SimpleDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSSZ", Locale.ROOT);
            SimpleDateFormat file = new SimpleDateFormat("yyyyMMdd-HHmmss", Locale.ROOT);
            line.setTimeZone(zone);
            file.setTimeZone(zone);
            for (long m : moments) {
                String wantLine = line.format(new Date(m));
                String wantFile = file.format(new Date(m));
                String gotLine = LogStamp.lineStamp(m, zone);
                String gotFile = LogStamp.fileStamp(m, zone);
                if (wantLine.equals(gotLine) && wantFile.equals(gotFile)) {
                    passed++;
                    continue;
                }
                if (failed++ < 10) {
                    System.out.println(name + " " + m + ": " + gotLine + " / " + gotFile + ", the formatter says "
                            + wantLine + " / " + wantFile);
                }
            }
        }
        System.out.println("stamps: " + passed + " agree with the formatter, " + failed + " differ");
        System.exit(failed == 0 ? 0 : 1);
    }
}
