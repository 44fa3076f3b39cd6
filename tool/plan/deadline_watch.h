// A deadline that the long loops of the planner's preparation look at as
// they go: a step over one slot or one colle of a large class is far quicker
// than reading the clock, so the clock is read once in a few steps.
#pragma once

#include <optional>

#include "plan/parallel_search.h"

class deadline_watch {
  public:
    explicit deadline_watch(std::optional<plan_clock::time_point> deadline) : deadline_(deadline) {}

    // Whether the deadline has passed; once it has, always.
    bool passed() {
        if (!deadline_ || passed_) return passed_;
        if (++steps_ < steps_between_looks) return false;
        steps_ = 0;
        passed_ = plan_clock::now() >= *deadline_;
        return passed_;
    }

    // What passed() last found, without taking a step.
    bool found_passed() const { return passed_; }

  private:
    static constexpr int steps_between_looks = 16;
    std::optional<plan_clock::time_point> deadline_;
    int steps_ = steps_between_looks - 1;  // the first step reads the clock
    bool passed_ = false;
};
