package com.thornapplelabs.velmora;

import static com.thornapplelabs.velmora.Driver.expect;

import java.util.ArrayList;
import java.util.List;

/** A host with one sound method, one that throws and one with the wrong signature. */
public final class AppActivity {
    private static final List<Integer> scores = new ArrayList<>();

    static native void callCppCallback();

    static void submitScoreToLeaderboard(int score) { scores.add(score); }
    static void share(String text) { throw new IllegalStateException("no share sheet"); }
    static long collectScore() { return 1234; }

    public static void main(String[] libraries) throws Exception {
        Driver.run(libraries, () -> {
            // An exception left pending would be thrown here.
            Driver.requestEverything();
            expect(List.of(42), scores);
            expect(false, Driver.gameServicesAvailable());

            callCppCallback();
            Driver.serveMainThread();
            expect(0, Driver.score());
        });
    }
}
