// Work shared out to threads: what one of them throws (an allocation that
// fails, most often) reaches the caller after every thread has been joined,
// instead of ending the process.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs task(0) ... task(jobs - 1), each on a thread of its own, and waits for
// all of them; then rethrows the first exception that a task threw, or that
// starting a thread threw.
inline void run_on_threads(int jobs, const std::function<void(int)>& task) {
    std::exception_ptr failure;
    std::mutex failure_lock;
    const auto keep_failure = [&] {
        const std::lock_guard<std::mutex> hold(failure_lock);
        if (!failure) failure = std::current_exception();
    };
    std::vector<std::thread> threads;
    try {
        for (int t = 0; t < jobs; ++t) {
            threads.emplace_back([&, t] {
                try {
                    task(t);
                } catch (...) {
                    keep_failure();
                }
            });
        }
    } catch (...) {
        keep_failure();
    }
    for (std::thread& thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
}
