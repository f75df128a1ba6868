/*
 * Runs items on a thread pool whose workers pull indices from one shared atomic counter, the
 * caller working too, and turns caught exceptions into messages.
 */
#include "stamp/BatchRunner.h"

#include "platform/Error.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace tessaly {

QString caughtMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        // A batch's user reads the system's own reasons and the libraries'
        // words, where the window keeps its texts.
        return innermostMessageWithDetail(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

std::size_t runBatch(std::size_t count, int threads, const std::function<void(std::size_t)>& work,
                     const BatchEvents& events, const std::atomic<bool>& stop) {
    std::atomic<std::size_t> next{0};
    std::mutex reporting;
    std::size_t done = 0, failures = 0;
    auto worker = [&] {
        // next++ hands each index to exactly one worker; stop is checked before an index is taken,
        // so no new item starts once it is set.
        for (std::size_t item; !stop.load(std::memory_order_acquire) && (item = next++) < count;) {
            QString message;
            try {
                work(item);
            } catch (...) {
                message = caughtMessage(std::current_exception());
            }
            // The lock is taken only after the work, so items run in parallel while done, failures
            // and the callbacks stay serialized.
            std::lock_guard lock(reporting);
            if (!message.isNull()) {
                ++failures;
                if (events.failed)
                    events.failed(item, message);
            }
            ++done;
            if (events.finished)
                events.finished(done);
        }
    };
    // A count of 3 with 8 threads gives 3 workers: 2 new threads plus the caller. A count of 0
    // still gives 1 worker, which finds no item.
    const auto workers =
        std::size_t(std::clamp<std::size_t>(count, 1, std::size_t(std::max(threads, 1))));
    std::vector<std::jthread> pool;
    for (std::size_t i = 1; i < workers; ++i)
        pool.emplace_back(worker);
    worker(); // the calling thread is a worker too
    // Joining here is required because the workers capture next, done and failures by reference.
    pool.clear();
    return failures;
}

} // namespace tessaly
