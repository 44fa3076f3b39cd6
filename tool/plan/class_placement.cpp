// The placement of a class's colles and its hard rules.
#include "plan/class_placement.h"

#include <algorithm>
#include <cstdlib>

#include "algorithm.h"
#include "plan/overlap.h"

namespace {

// Colles further apart than this cost nothing.
constexpr int widest_gap = 7;

}  // namespace

// The distance is passed on as it is; the cut at widest_gap is made in sum_pairs, not here.
int spacing_penalty(const class_rules& rules, int dist, int hour_a, int hour_b) {
    return pair_penalty(dist, hour_a, hour_b, rules.spacing());
}

// Only the address of the problem is kept, so it must outlive the placement and every copy of it.
// At the start no colle has a slot: skipped_ is the number of colles, row_colle_ is -1 throughout,
// and the missing counts equal what each group is due.
class_placement::class_placement(const class_problem& problem)
    : problem_(&problem),
      places_(problem.colles().size()),
      penalty_(problem.colles().size(), 0),
      row_colle_(problem.rows().size(), -1),
      examiner_week_(problem.model().examiners.size() * static_cast<size_t>(problem.n_weeks())),
      missing_(problem.model().subjects.size() * static_cast<size_t>(problem.n_groups()), 0),
      group_missing_(static_cast<size_t>(problem.n_groups()), 0),
      subject_tallies_(problem.model().subjects.size()),
      skipped_(static_cast<int>(problem.colles().size())) {
    count_every_colle_missing();
}

// Sets the starting point that count_missing then moves step by step. A group due 3 colles of a
// subject adds 3 to its total and 9 to the squares; the worst and the gap are summed over the
// subjects.
void class_placement::count_every_colle_missing() {
    for (int s = 0; s < static_cast<int>(subject_tallies_.size()); ++s) {
        loss_tally& tally = subject_tallies_[static_cast<size_t>(s)];
        for (int g = 1; g <= problem_->n_groups(); ++g) {
            const int due = static_cast<int>(problem_->colles_of_group_in(g, s).size());
            // A group due no colle of the subject cannot miss one: it is not counted.
            if (due == 0) continue;
            tally.add_group(due);
            missing_[static_cast<size_t>(s * problem_->n_groups() + g - 1)] = due;
            group_missing_[static_cast<size_t>(g - 1)] += due;
            spread_.squares += static_cast<long long>(due) * due;
        }
        spread_.worst += tally.worst();
        spread_.gap += tally.gap();
        // Filled for every group, even one due nothing, so that the cohorts are indexed by group -
        // 1 like the rows of missing_.
        std::vector<std::vector<int>> weeks_due(static_cast<size_t>(problem_->n_groups()));
        for (int g = 1; g <= problem_->n_groups(); ++g) {
            for (int c : problem_->colles_of_group_in(g, s)) {
                weeks_due[static_cast<size_t>(g - 1)].push_back(problem_->colles()[c].week);
            }
        }
        cohorts_.push_back(loss_cohorts(weeks_due));
    }
    for (int m : group_missing_) group_tally_.add_group(m);
}

void class_placement::count_missing(int colle, int sign) {
    const due_colle_of_class& due = problem_->colles()[colle];
    int& of_group =
        missing_[static_cast<size_t>(due.subject * problem_->n_groups() + due.group - 1)];
    int& in_all = group_missing_[static_cast<size_t>(due.group - 1)];
    loss_tally& tally = subject_tallies_[static_cast<size_t>(due.subject)];
    // (m + sign)² - m² = sign * (2m + sign)
    spread_.squares += sign * (2LL * of_group + sign);
    // The worst and the gap of a subject are not simple sums, so its old values leave the totals
    // before the tally moves and its new ones enter after. The squares need no such step: going
    // from 3 missing to 2 adds -(2 * 3 - 1) = -5, which is 4 - 9.
    spread_.worst -= tally.worst();
    spread_.gap -= tally.gap();
    tally.move(of_group, of_group + sign);
    of_group += sign;
    spread_.worst += tally.worst();
    spread_.gap += tally.gap();
    group_tally_.move(in_all, in_all + sign);
    in_all += sign;
}

bool class_placement::losses_even() const {
    if (!weighs_losses_) return true;
    if (group_tally_.gap() > most_gap_in_all) return false;
    // missing_ holds all groups of subject 0, then all of subject 1, and so on, so each subject's
    // groups are one contiguous span.
    const std::span<const int> all(missing_);
    const size_t n_groups = static_cast<size_t>(problem_->n_groups());
    for (size_t s = 0; s < cohorts_.size(); ++s) {
        if (!even_in_cohorts(all.subspan(s * n_groups, n_groups), cohorts_[s])) return false;
    }
    return true;
}

// A colle without a slot is dropped rather than retimed, hence false for a negative row. A change
// of examiner alone does not count, nor does another row with the same day, hour and length.
bool class_placement::retimed_at(int colle, int row) const {
    if (!had_slot(colle) || row < 0) return false;
    const plan_row& was = problem_->rows()[targets_[colle].row];
    const plan_row& now = problem_->rows()[row];
    return was.day != now.day || was.hour != now.hour || was.hours != now.hours;
}

// Reads the current place, so a caller must call it with -1 before changing places_ and with 1
// after; otherwise the counts drift. One colle can enter several counts: one that had a slot and
// has none now is both changed and dropped.
void class_placement::count_change(int colle, int sign) {
    if (!has_target(colle)) return;
    changed_ += sign * !on_target(colle);
    dropped_kept_ += sign * (is_held(colle) && !is_placed(colle));
    dropped_ += sign * (had_slot(colle) && !is_placed(colle));
    retimed_ += sign * retimed_at(colle, places_[colle].row);
}

class_placement class_placement::of_timetable(const class_problem& problem,
                                              const class_timetable& timetable, int* strays) {
    class_placement p(problem);
    int lost = 0;
    for (size_t r = 0; r < timetable.colles.size() && r < problem.rows().size(); ++r) {
        const class_colle& held = timetable.colles[r];
        if (held.group == 0) continue;
        if (held.group < 0 || held.group > problem.n_groups() || held.examiner < 0) {
            ++lost;
            continue;
        }
        const int row = static_cast<int>(r);
        // Two slots with the same group, subject and week take two different due colles, since one
        // already placed is passed over. When none is left the slot is a stray. The hard rules are
        // not tested, so a timetable that breaks them is loaded as it stands.
        const std::vector<int>& due = problem.colles_of_group(held.group, problem.rows()[r].week);
        const auto colle = std::find_if(due.begin(), due.end(), [&](int c) {
            return problem.colles()[c].subject == held.subject && !p.is_placed(c);
        });
        if (colle == due.end()) {
            ++lost;
            continue;
        }
        p.place(*colle, row, held.examiner);
    }
    if (strays) *strays = lost;
    return p;
}

// Only the group's colles of the colle's own week are compared, so `row` must lie in that week.
// The colle itself is passed over, which lets a move be tested while it still sits in its old
// slot; `ignored` does the same for a second colle.
bool class_placement::group_free(int colle, int row, int ignored) const {
    const due_colle_of_class& due = problem_->colles()[colle];
    if (problem_->group_busy(due.group, row)) return false;
    const plan_row& at = problem_->rows()[row];
    for (int other : problem_->colles_of_group(due.group, due.week)) {
        if (other == colle || other == ignored || !is_placed(other)) continue;
        const plan_row& there = problem_->rows()[row_of(other)];
        if (there.day == at.day && spans_overlap(at.hour, at.hours, there.hour, there.hours)) {
            return false;
        }
    }
    return true;
}

bool class_placement::examiner_free(int examiner, int row, int ignored_a, int ignored_b) const {
    const plan_row& at = problem_->rows()[row];
    int held = 0;
    for (int other : examiner_week(examiner, at.week)) {
        if (other == ignored_a || other == ignored_b) continue;
        ++held;
        const plan_row& there = problem_->rows()[row_of(other)];
        if (there.day == at.day && spans_overlap(at.hour, at.hours, there.hour, there.hours)) {
            return false;
        }
    }
    // Strictly less, as the colle being tested will add one: with a limit of 4, an examiner
    // holding 3 may take it and one holding 4 may not.
    return held < problem_->most_per_week(examiner);
}

// Shared by the question of what a place would cost and by the update of the neighbours, so both
// weigh pairs alike. A neighbour exactly widest_gap days away still counts.
template <class OnPair>
int class_placement::sum_pairs(int colle, int row, int ignored, OnPair on_pair) const {
    const plan_row& at = problem_->rows()[row];
    const spacing_weights weights = problem_->model().rules.spacing();
    int points = 0;
    for (int other : problem_->neighbours(colle)) {
        const place_of& there = places_[other];
        if (there.row < 0 || other == ignored) continue;
        const int dist = std::abs(at.day - there.day);
        if (dist > widest_gap) continue;
        const int pair = pair_penalty(dist, at.hour, there.hour, weights);
        on_pair(other, pair);
        points += pair;
    }
    return points;
}

// Changes the neighbours only; the caller sets the colle's own penalty_ from the returned sum.
int class_placement::spread_pairs(int colle, int row, int sign) {
    return sum_pairs(colle, row, -1, [&](int other, int pair) { penalty_[other] += sign * pair; });
}

int class_placement::penalty_at(int colle, int row, int ignored) const {
    return sum_pairs(colle, row, ignored, [](int, int) {});
}

bool class_placement::examiner_rules() const {
    const class_rules& rules = problem_->model().rules;
    return rules.same_examiner_within.has_value() || rules.spread_examiners;
}

// Colles without an examiner are left out, so the window runs over the meetings that take place.
// With a window of 3, examiners 4, 7, 4 make one breach; with 2 they make none. The scratch
// vectors are shared by all calls on this object, so two threads must not ask the same placement
// at once.
long long class_placement::examiner_cost(int group, int subject, int colle, int examiner) const {
    if (!examiner_rules()) return 0;
    const class_rules& rules = problem_->model().rules;
    const std::vector<int>& sequence = problem_->colles_of_group_in(group, subject);
    std::vector<int>& examiners = met_in_turn_;
    examiners.clear();
    for (int c : sequence) {
        const int e = c == colle ? examiner : examiner_of(c);
        if (e >= 0) examiners.push_back(e);
    }
    long long cost = 0;
    const int within = rules.same_examiner_within.value_or(0);
    for (size_t i = 0; i < examiners.size(); ++i) {
        for (size_t j = i + 1; j < examiners.size() && j < i + static_cast<size_t>(within); ++j) {
            if (examiners[i] == examiners[j]) cost += breach_weight;
        }
    }
    if (rules.spread_examiners) {
        // Adding 2m + 1 at each meeting builds the square of the count: three meetings with one
        // examiner cost 1 + 3 + 5 = 9, while two and one cost 4 + 1 = 5.
        met_.resize(problem_->model().examiners.size());
        // Squares grow fastest where meetings pile up: their sum is least when even.
        for (int e : examiners) cost += 2 * met_[static_cast<size_t>(e)]++ + 1;
        // Clears just the entries that were raised, which keeps met_ all 0 without a pass over
        // every examiner.
        for (int e : examiners) met_[static_cast<size_t>(e)] = 0;
    }
    return cost;
}

// Negative when the new examiner is better. For a colle without a slot the second term leaves it
// out, so the result is the cost of adding it.
long long class_placement::examiner_change(int colle, int examiner) const {
    if (!examiner_rules()) return 0;
    const due_colle_of_class& due = problem_->colles()[colle];
    return examiner_cost(due.group, due.subject, colle, examiner) -
           examiner_cost(due.group, due.subject);
}

void class_placement::count_examiner_cost(int colle, int sign) {
    if (!examiner_rules()) return;
    const due_colle_of_class& due = problem_->colles()[colle];
    examiner_costs_ += sign * examiner_cost(due.group, due.subject);
}

// Taken as a snapshot: moving a colle later does not change whether it is held. The targets must
// be set before.
void class_placement::hold_the_kept() {
    held_.assign(places_.size(), 0);
    for (int c = 0; c < static_cast<int>(places_.size()); ++c) {
        held_[c] = has_target(c) && on_target(c);
    }
    dropped_kept_ = 0;
}

// `targets` is indexed by colle and needs one entry for each, unless it is empty, which means no
// repair. The changed, dropped and retimed counts are built again from the present places.
void class_placement::set_targets(const std::vector<std::pair<int, int>>& targets) {
    targets_.clear();
    for (const auto& [row, examiner] : targets) targets_.push_back(place_of{row, examiner});
    changed_ = 0;
    dropped_ = 0;
    retimed_ = 0;
    for (int c = 0; c < static_cast<int>(targets_.size()); ++c) count_change(c, 1);
}

// The colle must have no slot and the row must be free, as neither is checked here. Both counts
// are taken out before places_ changes and put back after. A pair enters penalties_ once, when its
// second colle is placed, but enters penalty_ of both: a pair of 5 points gives 5 in the total and
// 5 to each colle.
void class_placement::place(int colle, int row, int examiner) {
    count_change(colle, -1);
    count_examiner_cost(colle, -1);
    penalty_[colle] = spread_pairs(colle, row, 1);
    penalties_ += penalty_[colle];
    const plan_row& at = problem_->rows()[row];
    places_[colle] = place_of{row, examiner, at.day, at.hour};
    row_colle_[row] = colle;
    examiner_week(examiner, problem_->colles()[colle].week).push_back(colle);
    --skipped_;
    count_missing(colle, -1);
    count_examiner_cost(colle, 1);
    count_change(colle, 1);
}

// Undoes place() and needs a colle that has a slot. The old place is copied first, because the
// examiner's week, the row and the pairs to take back are all found from it after places_ is
// reset.
void class_placement::unplace(int colle) {
    count_change(colle, -1);
    count_examiner_cost(colle, -1);
    const place_of was = places_[colle];
    std::vector<int>& held = examiner_week(was.examiner, problem_->colles()[colle].week);
    held.erase(std::find(held.begin(), held.end(), colle));
    row_colle_[was.row] = -1;
    places_[colle] = place_of{};
    penalties_ -= spread_pairs(colle, was.row, -1);
    penalty_[colle] = 0;
    ++skipped_;
    count_missing(colle, 1);
    count_examiner_cost(colle, 1);
    count_change(colle, 1);
}

// With 10 groups, 30 spacing points and no colle skipped, this is 1000 - 30 = 970.
int class_placement::total() const {
    return 100 * problem_->n_groups() - penalties_ - skip_penalty * skipped_;
}

std::vector<int> class_placement::group_scores() const {
    // Each pair is counted from both of its colles.
    std::vector<int> twice(static_cast<size_t>(problem_->n_groups()), 0);
    for (int c = 0; c < static_cast<int>(places_.size()); ++c) {
        if (!is_placed(c)) continue;
        twice[static_cast<size_t>(problem_->colles()[c].group - 1)] += penalty(c);
    }
    // One pair of 5 points gives its group 10 here, hence a score of 95. Unlike total(), missing
    // colles take nothing off, and a score can fall below 0.
    std::vector<int> scores;
    for (int points : twice) scores.push_back(100 - points / 2);
    return scores;
}

// Colles without a slot are left out, and rows that hold none keep a default entry. The colle's
// own index is not stored: of_timetable finds a colle again from group, subject and week.
class_timetable class_placement::timetable() const {
    class_timetable timetable;
    timetable.slots = problem_->slots();
    timetable.colles.resize(timetable.slots.size());
    for (int c = 0; c < static_cast<int>(places_.size()); ++c) {
        if (!is_placed(c)) continue;
        const due_colle_of_class& due = problem_->colles()[c];
        timetable.colles[static_cast<size_t>(row_of(c))] =
            class_colle{due.group, examiner_of(c), due.subject, 0};
    }
    return timetable;
}
