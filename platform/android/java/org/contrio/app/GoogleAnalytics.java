package org.contrio.app;

/**
 * The native side's analytics reports. A phone build sends them where each
 * body says; this body only records the call.
 */
public final class GoogleAnalytics {
    private GoogleAnalytics() {}

    public static void setup(String propertyId) {
        // Phone build: create the tracker for propertyId.
        BridgeRecord.add(GoogleAnalytics.class, "setup", propertyId);
    }

    public static void trackView(String screen) {
        // Phone build: send a screen view named screen.
        BridgeRecord.add(GoogleAnalytics.class, "trackView", screen);
    }

    public static void trackEvent(String category, String action, String label, int value) {
        // Phone build: send the event.
        BridgeRecord.add(GoogleAnalytics.class, "trackEvent", category, action, label, value);
    }
}
