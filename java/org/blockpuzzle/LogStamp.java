// Time stamps of the Java side's logs and shared pictures, formatted by hand.
package org.blockpuzzle;

import java.util.TimeZone;

/**
 * The same text as the date formatter's "yyyy-MM-dd'T'HH:mm:ss.SSSZ" (log lines) and
 * "yyyyMMdd-HHmmss" (shared picture names) in a time zone, for the years 1600 to 9999. A date
 * formatter sets up locale data and calendars on its first use, which was most of the time the
 * Java side took to answer the game's first command; the zone's offset is all this needs.
 */
final class LogStamp {
    private static final long MILLIS_PER_DAY = 86_400_000L;

    private LogStamp() {}

    /** "2026-03-05T15:20:00.123+0800". */
    static String lineStamp(long millis, TimeZone zone) {
        int offset = zone.getOffset(millis);
        Civil t = new Civil(millis + offset);
        StringBuilder out = new StringBuilder(28);
        pad(out, t.year, 4).append('-');
        pad(out, t.month, 2).append('-');
        pad(out, t.day, 2).append('T');
        pad(out, t.hour, 2).append(':');
        pad(out, t.minute, 2).append(':');
        pad(out, t.second, 2).append('.');
        pad(out, t.milli, 3);
        int minutes = Math.abs(offset) / 60_000;
        out.append(offset < 0 ? '-' : '+');
        pad(out, minutes / 60, 2);
        pad(out, minutes % 60, 2);
        return out.toString();
    }

    /** "20260305-152000". */
    static String fileStamp(long millis, TimeZone zone) {
        Civil t = new Civil(millis + zone.getOffset(millis));
        StringBuilder out = new StringBuilder(15);
        pad(out, t.year, 4);
        pad(out, t.month, 2);
        pad(out, t.day, 2).append('-');
        pad(out, t.hour, 2);
        pad(out, t.minute, 2);
        pad(out, t.second, 2);
        return out.toString();
    }

    private static StringBuilder pad(StringBuilder out, int value, int width) {
        String digits = Integer.toString(value);
        for (int i = digits.length(); i < width; i++) out.append('0');
        return out.append(digits);
    }

    /** The proleptic Gregorian date and time of a count of local milliseconds since 1970. */
    private static final class Civil {
        final int year, month, day, hour, minute, second, milli;

        Civil(long localMillis) {
            long days = Math.floorDiv(localMillis, MILLIS_PER_DAY);
            int ofDay = (int) Math.floorMod(localMillis, MILLIS_PER_DAY);
            // Days to a date by eras of 400 years, each starting on the 1st of March.
            long z = days + 719_468;
            long era = Math.floorDiv(z, 146_097);
            long dayOfEra = z - era * 146_097;
            long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36_524 - dayOfEra / 146_096) / 365;
            long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
            long monthFromMarch = (5 * dayOfYear + 2) / 153;
            int m = (int) (monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
            year = (int) (yearOfEra + era * 400 + (m <= 2 ? 1 : 0));
            month = m;
            day = (int) (dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
            hour = ofDay / 3_600_000;
            minute = ofDay / 60_000 % 60;
            second = ofDay / 1000 % 60;
            milli = ofDay % 1000;
        }
    }
}
