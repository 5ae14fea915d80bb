package org.contrio.app;

import java.util.ArrayList;
import java.util.List;

/**
 * Every call the native side made into the bridge classes, in order, so a test
 * on a desktop JVM can hold it against the desktop stand-ins' record. A phone
 * build may keep it: it costs one short string per call.
 *
 * Each entry reads {@code org/contrio/app/AdMob.setRectangleBottomMargin(f41200000)}:
 * strings quoted, with {@code "} and {@code \} escaped and every UTF-16 unit
 * outside printable ASCII as {@code \\uXXXX}; ints in decimal; floats as
 * {@code f} and their eight-digit raw bits, so no rounding can hide a change.
 */
public final class BridgeRecord {
    private static final List<String> calls = new ArrayList<>();

    private BridgeRecord() {}

    public static synchronized void add(Class<?> owner, String method, Object... arguments) {
        StringBuilder entry = new StringBuilder(owner.getName().replace('.', '/')).append('.').append(method).append('(');
        for (int i = 0; i < arguments.length; i++) {
            if (i > 0) entry.append(',');
            Object argument = arguments[i];
            if (argument instanceof String) {
                appendQuoted(entry, (String) argument);
            } else if (argument instanceof Float) {
                entry.append('f').append(String.format("%08x", Float.floatToRawIntBits((Float) argument)));
            } else {
                entry.append(argument);
            }
        }
        calls.add(entry.append(')').toString());
    }

    /** The calls recorded since the last take, oldest first; the record starts again empty. */
    public static synchronized String[] take() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    private static void appendQuoted(StringBuilder entry, String text) {
        entry.append('"');
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '"' || c == '\\') {
                entry.append('\\').append(c);
            } else if (c >= 0x20 && c < 0x7f) {
                entry.append(c);
            } else {
                entry.append(String.format("\\u%04x", (int) c));
            }
        }
        entry.append('"');
    }
}
