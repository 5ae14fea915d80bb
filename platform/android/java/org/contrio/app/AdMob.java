package org.contrio.app;

/**
 * The native side's AdMob calls. A phone build puts the ad SDK's calls where
 * each body says; this body only records the call.
 */
public final class AdMob {
    private AdMob() {}

    public static void initBanner(String unitId) {
        // Phone build: create the banner view for unitId and load it.
        BridgeRecord.add(AdMob.class, "initBanner", unitId);
    }

    public static void initRectangle(String unitId) {
        // Phone build: create the rectangle view for unitId and load it.
        BridgeRecord.add(AdMob.class, "initRectangle", unitId);
    }

    public static void initInterstitial(String unitId) {
        // Phone build: load the interstitial for unitId.
        BridgeRecord.add(AdMob.class, "initInterstitial", unitId);
    }

    public static void showBanner() {
        // Phone build: make the banner view visible (on the UI thread).
        BridgeRecord.add(AdMob.class, "showBanner");
    }

    public static void hideBanner() {
        // Phone build: hide the banner view.
        BridgeRecord.add(AdMob.class, "hideBanner");
    }

    public static void setBannerTop() {
        // Phone build: align the banner with the top of the screen.
        BridgeRecord.add(AdMob.class, "setBannerTop");
    }

    public static void setBannerBottom() {
        // Phone build: align the banner with the bottom of the screen.
        BridgeRecord.add(AdMob.class, "setBannerBottom");
    }

    public static void showInterstitial() {
        // Phone build: show the loaded interstitial, then load the next one.
        BridgeRecord.add(AdMob.class, "showInterstitial");
    }

    public static void showRectangle() {
        // Phone build: make the rectangle view visible.
        BridgeRecord.add(AdMob.class, "showRectangle");
    }

    public static void hideRectangle() {
        // Phone build: hide the rectangle view.
        BridgeRecord.add(AdMob.class, "hideRectangle");
    }

    public static void setRectangleBottomMargin(float margin) {
        // Phone build: lift the rectangle by margin design units, scaled to the screen.
        BridgeRecord.add(AdMob.class, "setRectangleBottomMargin", margin);
    }
}
