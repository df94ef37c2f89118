#pragma once
// DeformWorkerPool: a few long-lived worker threads that run deformation requests, so a burst
// of impacts does not start a thread each.
//
// Contract: tasks run in submission order of pick-up, on any of the workers, concurrently with
// each other. `submit` and `waitIdle` are for one owning thread (the main thread). The
// destructor drops tasks not yet started, lets running ones finish and joins every worker.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace game {

class DeformWorkerPool {
public:
    /// Starts `threads` workers (at least one).
    explicit DeformWorkerPool(int threads);
    ~DeformWorkerPool();
    DeformWorkerPool(const DeformWorkerPool&) = delete;
    DeformWorkerPool& operator=(const DeformWorkerPool&) = delete;

    /// Queues a task; it runs later on some worker. Owning thread only.
    void submit(std::function<void()> task);
    /// Blocks until every submitted task has finished. Owning thread only.
    void waitIdle();
    int threadCount() const { return static_cast<int>(workers.size()); }

private:
    void run();

    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> queue;
    std::size_t running = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
};

} // namespace game
