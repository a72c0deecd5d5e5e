#pragma once

namespace bench {

/// What the save has done on the main thread so far, counted where SQLite meets its files: every read, write, sync,
/// lock and wait for a lock, and the waits of a commit for the checkpointer, which come before SQLite is entered.
/// SQLite's own reckoning in memory is left out, since no disk can slow it.
struct SaveWork {
    double milliseconds = 0;
    int writes = 0;
    int syncs = 0;

    SaveWork operator-(const SaveWork& before) const {
        return {milliseconds - before.milliseconds, writes - before.writes, syncs - before.syncs};
    }
};

/// Puts a timing layer between SQLite and the file system, for every database that opens after this, and takes the
/// calling thread as the main one. Call it before SQLite is first used.
void timeTheSave();

/// Only on the main thread.
SaveWork saveWorkSoFar();
/// The files that have opened through the timing layer on any thread. None after a campaign means that the save's
/// files went past it, and that every figure of time in the save would be wrong.
int timedFilesSoFar();

} // namespace bench
