package org.contrio.app;

/** The native side's share. A phone build opens the post composer where the body says. */
public final class Share {
    private Share() {}

    public static void twitter(String text, String picture, String link) {
        // Phone build: compose a post of text and link with the app's picture named picture attached.
        BridgeRecord.add(Share.class, "twitter", text, picture, link);
    }
}
