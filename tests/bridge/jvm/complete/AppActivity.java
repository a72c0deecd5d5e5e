package com.thornapplelabs.velmora;

import static com.thornapplelabs.velmora.Driver.expect;

import java.util.ArrayList;
import java.util.List;

/** A host with every method. */
public final class AppActivity {
    private static final List<String> calls = new ArrayList<>();
    private static boolean signedIn = false;

    static native void InappSuccess(int pack);
    static native void CloudLoadEnd();
    static native void callCppCallback();

    static boolean isGPGSupported() { calls.add("ask"); return signedIn; }
    static void openLeaderboard(int board) { calls.add("board " + board); }
    static void submitScoreToLeaderboard(int score) { calls.add("submit " + score); }
    static void openLeaderboardUI() { calls.add("boards"); }
    static void openAchievement(int id) { calls.add("achievement " + id); }
    static void updateAchievement(int percent) { calls.add("progress " + percent); }
    static void showAchievements() { calls.add("achievements"); }
    static void openInApp(int index) { calls.add("sell " + index); }
    static void CallInApp() { calls.add("store"); }
    static void CloudTest() { calls.add("cloud"); }
    static void share(String text) { calls.add(text.matches(".+ -  \n https://\\S+ \n #\\w+") ? "share" : text); }
    static int collectScore() { return 1234; }

    public static void main(String[] libraries) throws Exception {
        Driver.run(libraries, () -> {
            requestsArriveInOrder(Driver::requestEverything);
            requestsArriveInOrder(Driver::requestEverythingFromNativeThread);
            expect(false, Driver.gameServicesAvailable());
            signedIn = true;
            expect(true, Driver.gameServicesAvailable());
            callbacksWaitForTheMainThread();
        });
    }

    private static void requestsArriveInOrder(Runnable requests) {
        calls.clear();
        requests.run();
        expect(List.of("ask", "board 1", "submit 42",
                       "ask", "board 2", "boards",
                       "ask", "achievement 4", "progress 100",
                       "ask", "achievements",
                       "sell 2",
                       "ask", "store",
                       "ask", "cloud",
                       "ask", "cloud",
                       "share"), calls);
    }

    private static void callbacksWaitForTheMainThread() throws InterruptedException {
        Thread platform = new Thread(() -> {
            for (int pack = 0; pack <= 5; pack++) {
                InappSuccess(pack);
            }
            CloudLoadEnd();
            callCppCallback();
        });
        platform.start();
        platform.join();
        expect(List.of(0, -1, false), List.of(Driver.vesks(), Driver.score(), Driver.takeCloudLoaded()));

        Driver.serveMainThread();
        expect(List.of(440, 1234, true), List.of(Driver.vesks(), Driver.score(), Driver.takeCloudLoaded()));
    }
}
