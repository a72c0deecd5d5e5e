/*
 * Hooks into the SQLite connections opened while a SaveWrites lives, and counts their row changes
 * in globals that the hooks and the object share.
 */
#include "tests/support/SaveWrites.h"

#include <sqlite3.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <thread>

namespace testing_support {
namespace {

std::thread::id watched;
bool counting = false;
int stopAt = 0;
int written = 0;

/// Another thread may write a page back as it was, which is no row of the change.
bool onWatchedThread() {
    return counting && std::this_thread::get_id() == watched;
}

void reached(int position) {
    // Positions start at 1, so a stop at 0 is never reached.
    if (position != stopAt)
        return;
    // endl flushes, so the word is out before the process stands still.
    std::cout << "writing" << std::endl;
    for (;;)
        pause();
}

int watch(sqlite3* connection, char** /*error*/, const sqlite3_api_routines* /*api*/) {
    sqlite3_update_hook(
        connection,
        [](void* /*data*/, int /*kind*/, const char* /*database*/, const char* /*table*/, sqlite3_int64 /*row*/) {
            if (onWatchedThread())
                reached(++written);
        },
        nullptr);
    sqlite3_commit_hook(
        connection,
        [](void* /*data*/) {
            // After 3 rows a commit is position 4, so a stop at 4 halts between the last row and
            // the commit. Returning 0 lets the commit go on.
            if (onWatchedThread())
                reached(written + 1);
            return 0;
        },
        nullptr);
    return SQLITE_OK;
}

void (*entry())() {
    // SQLite takes the entry point as a function without parameters, but calls it with the three
    // of `watch`.
    return reinterpret_cast<void (*)()>(&watch);
}

} // namespace

SaveWrites::SaveWrites() {
    watched = std::this_thread::get_id();
    sqlite3_auto_extension(entry());
}

SaveWrites::~SaveWrites() {
    // Connections already open keep their hooks, so the counting has to be switched off as well.
    counting = false;
    sqlite3_cancel_auto_extension(entry());
}

void SaveWrites::count(int stopAtRow) {
    counting = true;
    stopAt = stopAtRow;
    written = 0;
}

int SaveWrites::rows() const {
    return written;
}

} // namespace testing_support
