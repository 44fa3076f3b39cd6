// The bar is one line rewritten from its start (carriage return, then the
// erase-to-end-of-line control) and erased when the run ends.
#include "plan/progress_bar.h"

#include <unistd.h>

#include <string>

namespace {

constexpr int bar_width = 30;
constexpr auto redraw_every = std::chrono::milliseconds(100);

// Before any total is known this gives "-"; otherwise 95 out of 100 reads "95/100".
std::string total_text(int total, int perfect) {
    if (total == search_progress::no_total) return "-";
    return std::to_string(total) + "/" + std::to_string(perfect);
}

}  // namespace

bool progress_bar::suits(std::FILE* out) { return isatty(fileno(out)) == 1; }

progress_bar::progress_bar(std::FILE* out, bool enabled, const plan_progress& progress,
                           int attempts, int perfect)
    : out_(out),
      progress_(progress),
      attempts_(attempts),
      perfect_(perfect),
      start_(plan_clock::now()) {
    // With no thread started, drawer_ stays unjoinable, which is how the destructor knows there is
    // nothing to stop or erase.
    if (!enabled) return;
    drawer_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        // Draws once before the first wait, so even a very short run shows the bar; the mutex is
        // released only while waiting.
        do {
            draw();
        } while (!wake_.wait_for(lock, redraw_every, [this] { return done_; }));
        std::fputs("\r\033[2K", out_);
        std::fflush(out_);
    });
}

progress_bar::~progress_bar() {
    if (!drawer_.joinable()) return;
    {
        // Setting done_ under the mutex keeps the wake-up from falling between the drawer's test
        // of done_ and its wait.
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    wake_.notify_one();
    // The drawer uses out_, progress_ and the members until it has erased the line, so they must
    // outlive this join.
    drawer_.join();
}

void progress_bar::draw() const {
    const double seconds = std::chrono::duration<double>(plan_clock::now() - start_).count();
    if (progress_.polishing.load()) {
        std::fprintf(out_, "\rPolishing  %.1fs  best %s\033[K", seconds,
                     total_text(progress_.polish_best.load(), perfect_).c_str());
    } else {
        const int done = progress_.search.attempts_done.load();
        // Multiplies in 64 bits before dividing, rounding down: 45 of 200 attempts fill 1350 / 200
        // = 6 cells.
        const int filled = attempts_ > 0 ? static_cast<int>(1LL * bar_width * done / attempts_) : 0;
        const std::string bar = std::string(static_cast<size_t>(filled), '#') +
                                std::string(static_cast<size_t>(bar_width - filled), '.');
        std::fprintf(out_, "\r[%s] %d/%d attempts  %.1fs  best %s\033[K", bar.c_str(), done,
                     attempts_, seconds,
                     total_text(progress_.search.best_total.load(), perfect_).c_str());
    }
    // The line has no newline, so a line-buffered stream would hold it back.
    std::fflush(out_);
}
