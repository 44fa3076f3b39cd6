// The progress of a plan run, redrawn in place on standard error: a bar with
// the attempts made, the time taken and the best total so far, then the
// polishing's best total. It is drawn only when standard error is a terminal.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "plan/parallel_search.h"

// What the bar shows; the run updates it from its threads.
struct plan_progress {
    search_progress search;
    std::atomic<bool> polishing{false};
    std::atomic<int> polish_best{search_progress::no_total};
};

class progress_bar {
  public:
    // Draws on `out` every tenth of a second until destroyed, when `enabled`.
    progress_bar(std::FILE* out, bool enabled, const plan_progress& progress, int attempts,
                 int perfect);
    ~progress_bar();
    progress_bar(const progress_bar&) = delete;
    progress_bar& operator=(const progress_bar&) = delete;

    // Whether a progress bar belongs on `out`: a terminal.
    static bool suits(std::FILE* out);

  private:
    void draw() const;

    std::FILE* out_;
    const plan_progress& progress_;
    int attempts_;
    int perfect_;
    plan_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread drawer_;
};
