package org.contrio.nend;

/** The native-ad module's Java half: the tap on a filled ad. */
public final class NendNativeAd {
    private NendNativeAd() {}

    public static void openLink(String url) {
        // Phone build: open url in the browser through an ACTION_VIEW intent.
        org.contrio.app.BridgeRecord.add(NendNativeAd.class, "openLink", url);
    }
}
