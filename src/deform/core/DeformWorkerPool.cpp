/*
 * Workers sleep until a task is queued, take the oldest one and run it with the mutex released.
 * The queue, the running count and the stop flag are read and changed only under that mutex.
 */
#include "deform/core/DeformWorkerPool.h"

#include <algorithm>

namespace game {

DeformWorkerPool::DeformWorkerPool(int threads) {
    const int count = std::max(threads, 1);
    workers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) workers.emplace_back([this] { run(); });
}

DeformWorkerPool::~DeformWorkerPool() {
    {
        std::lock_guard<std::mutex> guard(lock);
        // Set under the lock, so a worker can't test the flag, miss the wake-up and then sleep
        // forever.
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    for (std::thread& worker : workers) worker.join();
}

void DeformWorkerPool::submit(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> guard(lock);
        queue.push_back(std::move(task));
    }
    wake.notify_one();
}

void DeformWorkerPool::waitIdle() {
    std::unique_lock<std::mutex> guard(lock);
    // An empty queue isn't enough: a task already taken off it may still be running.
    idle.wait(guard, [this] { return queue.empty() && running == 0; });
}

void DeformWorkerPool::run() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return stopping || !queue.empty(); });
        if (stopping) return;
        std::function<void()> task = std::move(queue.front());
        queue.pop_front();
        // Counted before unlocking, so the pool never looks idle between taking a task and running
        // it.
        ++running;
        guard.unlock();
        task();
        task = nullptr; // whatever the task holds goes before the pool may report idle
        guard.lock();
        --running;
        if (queue.empty() && running == 0) idle.notify_all();
    }
}

} // namespace game
