package org.contrio.app;

/**
 * The native side's house-ad calls. A phone build puts the service calls
 * where each body says; this body only records the call.
 */
public final class HouseAd {
    private HouseAd() {}

    public static void initInterstitial(String serviceUrl, String key) {
        // Phone build: fetch the interstitial from serviceUrl with the app's key (over TLS).
        BridgeRecord.add(HouseAd.class, "initInterstitial", serviceUrl, key);
    }

    public static void showInterstitial() {
        // Phone build: show the fetched interstitial, if one arrived.
        BridgeRecord.add(HouseAd.class, "showInterstitial");
    }

    public static void cancelInterstitial() {
        // Phone build: drop a pending interstitial.
        BridgeRecord.add(HouseAd.class, "cancelInterstitial");
    }
}
