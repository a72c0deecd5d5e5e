package com.thornapplelabs.velmora;

import java.io.File;
import java.nio.file.Files;

/** Lets a test activity act as the game's main thread. */
final class Driver {
    interface Test {
        void run() throws Exception;
    }

    /** Loads the libraries and runs the test on a fresh save. */
    static void run(String[] libraries, Test test) throws Exception {
        for (String library : libraries) {
            System.load(library);
        }
        File folder = Files.createTempDirectory("velmora").toFile();
        open(folder.getPath());
        try {
            test.run();
        } finally {
            close();
            for (File file : folder.listFiles()) {
                file.delete();
            }
            folder.delete();
        }
    }

    static void expect(Object expected, Object actual) {
        if (!expected.equals(actual)) {
            throw new AssertionError("expected " + expected + " but got " + actual);
        }
    }

    private static native void open(String folder);
    private static native void close();
    static native void requestEverything();
    static native void requestEverythingFromNativeThread();
    static native boolean gameServicesAvailable();
    static native void serveMainThread();
    static native int vesks();
    static native int score();
    static native boolean takeCloudLoaded();
}
