/*
 * Carries work from any thread to the main one through a queue behind one mutex, and calls the
 * waker after each addition.
 */
#include "engine/platform/MainThread.h"

#include "engine/platform/System.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex mutex;
std::vector<std::function<void()>> posted;
std::function<void()> waker;

} // namespace

void post(std::function<void()> work) {
    const std::lock_guard lock(mutex);
    posted.push_back(std::move(work));
    // Runs under the lock, so the waker must not itself post.
    if (waker)
        waker();
}

void servePostedWork() {
    std::vector<std::function<void()>> due;
    {
        const std::lock_guard lock(mutex);
        // Taken out first, so that the work runs unlocked and may post again; what it posts waits
        // for the next call.
        due.swap(posted);
    }
    for (const auto& work : due)
        work();
}

void setMainThreadWaker(std::function<void()> wake) {
    const std::lock_guard lock(mutex);
    waker = std::move(wake);
}

} // namespace engine
