package org.contrio.test;

/** A bridge class whose method throws, as a broken Java side would. */
public final class Faulty {
    private Faulty() {}

    public static void fails(String why) {
        throw new IllegalStateException(why);
    }
}
