// The general planner's constructions and local search.
#include "plan/class_search.h"

#include <algorithm>
#include <climits>
#include <random>

#include "plan/deadline_watch.h"
#include "plan/overlap.h"
#include "plan/run_exchange.h"
#include "plan/unavoidable_pairs.h"
#include "util/threads.h"

namespace {

// Keeps the numbers of the constructions and of the local search apart for one seed.
constexpr unsigned construction_tag = 0x636c6173u;
constexpr unsigned improvement_tag = 0x696d7072u;

// Moves gaining nothing allowed in each descent.
constexpr int sideways_moves = 20;

// A row or examiner that no colle ever has, not even a skipped one (-1).
constexpr int no_place = -2;

// Rounds of kicks between two rebuilds of a whole week.
constexpr int week_kick_every = 5;

// How far below the best total of its walk the local search may wander
// between kicks: the smallest penalty, so that it can step over one.
constexpr int walk_slack = 4;

// Rounds in a row that find nothing better for the walk before it starts
// again from the best timetable, and the kicks that shake it then.
constexpr int restart_after = 1000;
constexpr int restart_kicks = 40;

std::mt19937 generator(unsigned seed, unsigned tag, int number) {
    std::seed_seq sequence{seed, tag, static_cast<unsigned>(number)};
    return std::mt19937(sequence);
}

int below(std::mt19937& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

bool past(const std::optional<plan_clock::time_point>& deadline) {
    return deadline && plan_clock::now() >= *deadline;
}

// A place for a colle and what it would cost its group there: spacing
// points and the change in the examiners it meets.
struct spot {
    int row = -1;
    int examiner = -1;
    long long cost = LLONG_MAX;
};

// The examiner for the colle at `row`: the one the examiner rules like best,
// then the one with the fewest colles that week, so that weekly limits and
// later colles keep room; -1 when none. Its cost change in `change`.
int best_examiner(const class_placement& p, int colle, int row, long long& change,
                  int ignored = -1) {
    int best = -1;
    std::pair<long long, int> best_key{LLONG_MAX, INT_MAX};
    const int week = p.problem().colles()[colle].week;
    for (int e : p.problem().examiners_at(row, p.problem().colles()[colle].subject)) {
        if (!p.examiner_free(e, row, colle, ignored)) continue;
        const std::pair<long long, int> key{
            p.examiner_change(colle, e) + p.target_cost(colle, row, e), p.examiner_load(e, week)};
        if (key < best_key) {
            best = e;
            best_key = key;
        }
    }
    change = best_key.first;
    return best;
}

// The free row and examiner where the colle costs least, ties drawn at
// random; `ignored` counts as gone.
spot cheapest_spot(const class_placement& p, int colle, std::mt19937& rng, int ignored = -1) {
    spot best;
    int ties = 0;
    for (int r : p.problem().candidates(colle)) {
        const int occupant = p.colle_at(r);
        // Its own row is no move.
        if (occupant == colle || (occupant >= 0 && occupant != ignored) ||
            !p.group_free(colle, r, ignored)) {
            continue;
        }
        const int penalty = p.penalty_at(colle, r, ignored);
        // The examiner rules can only lower the cost below the spacing's.
        if (penalty > best.cost && !p.examiner_rules()) continue;
        long long change = 0;
        const int e = best_examiner(p, colle, r, change, ignored);
        if (e < 0) continue;
        const long long cost = penalty + change;
        if (cost > best.cost) continue;
        ties = cost < best.cost ? 1 : ties + 1;
        if (ties == 1 || below(rng, ties) == 0) best = spot{r, e, cost};
    }
    return best;
}

// The least that colles `c` and `d` of one group and week cost as a pair.
int least_pair(const class_problem& problem, int c, int d) {
    int least = INT_MAX;
    for (int r : problem.candidates(c)) {
        const plan_row& a = problem.rows()[r];
        for (int q : problem.candidates(d)) {
            const plan_row& b = problem.rows()[q];
            if (a.day == b.day && spans_overlap(a.hour, a.hours, b.hour, b.hours)) continue;
            least = std::min(least, spacing_penalty(problem.model().rules, std::abs(a.day - b.day),
                                                    a.hour, b.hour));
            if (least == 0) return 0;
        }
    }
    return least == INT_MAX ? 0 : least;
}

// What the local search of every thread reads and never changes, made once
// for all of them: the subjects of each group's colles of each week, the
// weeks a repair keeps being each group's own, and the pairs of colles that
// cost points wherever they sit.
struct search_tables {
    week_kinds kinds;
    unavoidable_pairs unavoidable;
};

// The tables, or nothing when the deadline comes first.
std::optional<search_tables> tables_of(const class_problem& problem,
                                       const class_search_options& options) {
    deadline_watch watch(options.deadline);
    search_tables tables;
    tables.kinds = week_kinds(
        problem.n_groups(), problem.n_weeks(),
        [&](int g, int w) { return problem.colles_of_group(g, w); },
        [&](int c) { return problem.colles()[c].subject; },
        [&](int w) { return w < options.first_week; });
    tables.unavoidable = unavoidable_pairs(
        static_cast<int>(problem.colles().size()),
        [&](int c) {
            const due_colle_of_class& due = problem.colles()[c];
            return problem.colles_of_group(due.group, due.week);
        },
        [&](int c, int d) { return watch.passed() ? 0 : least_pair(problem, c, d); });
    if (watch.found_passed()) return std::nullopt;
    return tables;
}

class local_search {
  public:
    local_search(class_placement& placement, const class_search_options& options,
                 const search_tables& tables, int thread, std::atomic<int>* best_total)
        : unavoidable_(tables.unavoidable),
          kinds_(tables.kinds),
          p_(placement),
          problem_(placement.problem()),
          options_(options),
          rng_(generator(options.seed, improvement_tag, thread)),
          budget_(static_cast<long long>(options.effort) *
                  static_cast<long long>(std::max<size_t>(problem_.colles().size(), 1))),
          budget_at_ceiling_(static_cast<long long>(options.effort_at_ceiling) *
                             static_cast<long long>(std::max<size_t>(problem_.colles().size(), 1))),
          best_total_(best_total) {
        seen_.assign(problem_.colles().size(), {no_place, no_place});
        queued_.assign(problem_.colles().size(), 0);
    }

    // An iterated local search in walks: after each kick and descent the
    // walk goes on from the result when it is within walk_slack of the
    // walk's best, from the timetable before the kick otherwise; a walk that
    // finds nothing better for restart_after rounds starts again from the
    // best timetable, shaken. Wandering from the best of its own walk, and
    // not only from the best of all, keeps the search from circling one
    // timetable.
    void run() {
        class_placement best = p_;
        spare_budget_at_ceiling(best);
        class_placement current = p_;
        plan_goals walk_best = p_.goals();
        int stale = 0;
        int walk_stale = 0;
        while (!must_stop() && !at_ceiling(best) && stale < options_.patience) {
            descend();
            while (!must_stop() && exchange_group_runs()) descend();
            if (p_.goals() < best.goals()) {
                best = p_;
                stale = 0;
                if (best_total_) raise_to(*best_total_, best.total());
                spare_budget_at_ceiling(best);
            } else {
                ++stale;
            }
            if (p_.goals() < walk_best) {
                walk_best = p_.goals();
                walk_stale = 0;
            } else {
                ++walk_stale;
            }
            if (within_slack(p_.goals(), walk_best, walk_slack)) {
                current = p_;
            } else {
                p_ = current;
            }
            if (walk_stale == restart_after) {
                restart_from(best);
                current = p_;
                walk_best = p_.goals();
                walk_stale = 0;
            }
            if (stale % week_kick_every == week_kick_every - 1) {
                rebuild_a_week();
            } else {
                kick();
            }
        }
        p_ = best;
    }

  private:
    // A new walk: the best timetable, shaken by restart_kicks kicks, then a descent.
    void restart_from(const class_placement& best) {
        p_ = best;
        for (int k = 0; k < restart_kicks; ++k) kick();
        descend();
    }

    // No timetable totals more, every subject's losses are spread as evenly
    // as they can be, and the examiner rules ask for nothing better: no
    // breach, and no spread to even out.
    bool at_ceiling(const class_placement& p) const {
        return p.total() >= options_.ceiling && p.losses_even() &&
               (!p.examiner_rules() ||
                (!problem_.model().rules.spread_examiners && p.examiner_costs() == 0));
    }

    // Once the total can rise no more, what is left to gain is only the
    // examiners' evenness, which gets the smaller budget.
    void spare_budget_at_ceiling(const class_placement& best) {
        if (best.total() >= options_.ceiling) budget_ = std::min(budget_, budget_at_ceiling_);
    }

    // A repair keeps the weeks before its first one as they are.
    bool movable(int c) const { return problem_.colles()[c].week >= options_.first_week; }

    // The clock at every poll: between two polls a round of kicks and
    // exchanges can weigh the whole year, so that looking only now and then
    // let the deadline pass by seconds.
    bool must_stop() { return weighed_ >= budget_ || past(options_.deadline); }

    // Visits the colles that wait in random order, giving each its best move
    // while it gains points, or gains nothing while some sideways moves are
    // left. The colles that wait are those whose best move may have changed
    // since they were last visited; every colle, the first time. After a
    // kick, that spares visiting the whole year to move a few colles.
    void descend() {
        queue_changes();
        int sideways = sideways_moves;
        while (!waiting_.empty() && !must_stop() && !at_ceiling(p_)) {
            const int pick = below(rng_, static_cast<int>(waiting_.size()));
            const int c = waiting_[pick];
            waiting_[pick] = waiting_.back();
            waiting_.pop_back();
            queued_[c] = 0;
            const long long gain = improve_colle(c, sideways > 0);
            if (gain == 0) --sideways;
            // A move of the descent moves colles of the week of the one visited only.
            if (gain >= 0) {
                for (int d : problem_.colles_of_week(problem_.colles()[c].week)) look_at(d);
            }
        }
        for (int c : waiting_) queued_[c] = 0;
        waiting_.clear();
    }

    // Queues, for each colle that moved since the last look, the colles
    // whose best move that may change most: those of its week left without a
    // slot, for the room it left; its group's near its week, for their pairs
    // with it; and under examiner rules its group's in the subject, for the
    // examiners they meet. The placed colles of its week are left to the
    // kicks: visiting them all again after every move costs more rounds than
    // it finds moves.
    void queue_changes() {
        for (int c = 0; c < static_cast<int>(seen_.size()); ++c) look_at(c);
    }

    // The same for colle `c` alone.
    void look_at(int c) {
        const std::pair<int, int> now{p_.row_of(c), p_.examiner_of(c)};
        if (now == seen_[c]) return;
        seen_[c] = now;
        const due_colle_of_class& due = problem_.colles()[c];
        queue(c);
        for (int d : problem_.colles_of_week(due.week)) {
            if (!p_.is_placed(d)) queue(d);
        }
        for (int d : problem_.neighbours(c)) queue(d);
        if (p_.examiner_rules()) {
            for (int d : problem_.colles_of_group_in(due.group, due.subject)) queue(d);
        }
    }

    void queue(int c) {
        if (queued_[c] || !movable(c)) return;
        queued_[c] = 1;
        waiting_.push_back(c);
    }

    // The colle's best move when it gains (or gains nothing, when allowed);
    // returns the gain, or -1 when no move was made.
    long long improve_colle(int c, bool allow_equal) {
        if (!p_.is_placed(c)) return place_skipped(c);
        const long long target = p_.target_cost(c, p_.row_of(c), p_.examiner_of(c));
        const long long cost = p_.penalty(c) + target;
        // Without examiner rules, a colle whose only spacing points are pairs
        // no placement avoids has nothing to gain on its own.
        const bool nothing_to_spare = avoidable_penalty(c) == 0 && target == 0;
        if (nothing_to_spare && !p_.examiner_rules()) return -1;
        const spot moved = relocation(c);
        const auto [partner, swap_gain] = best_swap(c);
        const long long move_gain = moved.row < 0 ? LLONG_MIN : cost - moved.cost;
        const long long gain = std::max(move_gain, swap_gain);
        if (gain < 0 || (gain == 0 && !allow_equal)) return -1;
        if (move_gain >= swap_gain) {
            p_.unplace(c);
            p_.place(c, moved.row, moved.examiner);
        } else {
            swap_groups(c, partner);
        }
        return gain;
    }

    spot relocation(int c) {
        weighed_ += static_cast<long long>(problem_.candidates(c).size());
        return cheapest_spot(p_, c, rng_, c);
    }

    // The colle of another group, same subject and week, whose slot and
    // examiner it would best trade for its own.
    std::pair<int, long long> best_swap(int c) {
        const int row = p_.row_of(c);
        const int examiner = p_.examiner_of(c);
        const long long cost = p_.penalty(c) + p_.target_cost(c, row, examiner);
        std::pair<int, long long> best{-1, LLONG_MIN};
        for_each_swap_partner(c, [&](int d) {
            const int there = p_.row_of(d);
            const int examiner_d = p_.examiner_of(d);
            const long long d_cost = p_.penalty(d) + p_.target_cost(d, there, examiner_d);
            const long long gain =
                cost + d_cost - p_.penalty_at(c, there) - p_.target_cost(c, there, examiner_d) -
                p_.penalty_at(d, row) - p_.target_cost(d, row, examiner) -
                p_.examiner_change(c, examiner_d) - p_.examiner_change(d, examiner);
            if (gain > best.second) best = {d, gain};
        });
        return best;
    }

    // Calls `take` on each placed colle of another group, same subject and
    // week, with which `c` can trade slots and examiners: each group free at
    // the other's slot.
    template <class Take>
    void for_each_swap_partner(int c, Take take) {
        const due_colle_of_class& due = problem_.colles()[c];
        const int row = p_.row_of(c);
        for (int d : problem_.colles_of_week(due.week)) {
            const due_colle_of_class& other = problem_.colles()[d];
            if (other.subject != due.subject || other.group == due.group || !p_.is_placed(d)) {
                continue;
            }
            ++weighed_;
            if (p_.group_free(c, p_.row_of(d)) && p_.group_free(d, row)) take(d);
        }
    }

    void swap_groups(int c, int d) {
        const int row_c = p_.row_of(c), examiner_c = p_.examiner_of(c);
        const int row_d = p_.row_of(d), examiner_d = p_.examiner_of(d);
        p_.unplace(c);
        p_.unplace(d);
        p_.place(c, row_d, examiner_d);
        p_.place(d, row_c, examiner_c);
    }

    // A skipped colle at its cheapest free place, or in the place of a colle
    // of its week that moves elsewhere (or is skipped in its turn) when the
    // timetable then ranks higher: fewer missing colles, or the same spread
    // more evenly over the groups. Returns 1 when it moved, -1 otherwise.
    long long place_skipped(int c) {
        const spot free = relocation(c);
        if (free.row >= 0) {
            p_.place(c, free.row, free.examiner);
            return 1;
        }
        for (int r : problem_.candidates(c)) {
            if (displace(c, r)) return 1;
        }
        return -1;
    }

    // Puts `c` at `row` by moving the colle that holds the row, or one that
    // holds the examiner it needs there; keeps the change when it gains.
    bool displace(int c, int row) {
        const plan_goals before = p_.goals();
        for (int blocker : blockers(c, row)) {
            ++weighed_;
            const int blocker_row = p_.row_of(blocker), blocker_examiner = p_.examiner_of(blocker);
            if (blocker_row == row && cannot_gain_by_skipping(c, blocker, row)) continue;
            p_.unplace(blocker);
            long long change = 0;
            const int e = p_.colle_at(row) < 0 && p_.group_free(c, row)
                              ? best_examiner(p_, c, row, change)
                              : -1;
            if (e >= 0) {
                p_.place(c, row, e);
                weighed_ += static_cast<long long>(problem_.candidates(blocker).size());
                const spot elsewhere = cheapest_spot(p_, blocker, rng_);
                if (elsewhere.row >= 0) p_.place(blocker, elsewhere.row, elsewhere.examiner);
                if (p_.goals() < before) return true;
                if (p_.is_placed(blocker)) p_.unplace(blocker);
                p_.unplace(c);
            }
            p_.place(blocker, blocker_row, blocker_examiner);
        }
        return false;
    }

    // Whether putting `c` in the place of `blocker` at the blocker's row
    // `row` surely loses: when no other row of the blocker's week is free for
    // it, the blocker would lose its slot, and with no examiner rule, no
    // place to keep and no fairer spread of the losses, the change is then
    // only the difference of their pairs. Most displacements tried in a full
    // week end so, and weighing them so spares moving the two colles and back.
    bool cannot_gain_by_skipping(int c, int blocker, int row) const {
        if (p_.examiner_rules() || p_.has_targets() || evens_the_losses(c, blocker)) return false;
        for (int r : problem_.candidates(blocker)) {
            if (r != row && p_.colle_at(r) < 0) return false;
        }
        return p_.penalty_at(c, row) >= p_.penalty(blocker);
    }

    // Whether handing the loss of skipped colle `c` to `blocker` may spread
    // the losses more evenly: another subject, or a group that misses more
    // colles than the blocker's, by two in the subject or by more than the
    // gap allowed in all.
    bool evens_the_losses(int c, int blocker) const {
        const due_colle_of_class& due = problem_.colles()[c];
        const due_colle_of_class& other = problem_.colles()[blocker];
        return due.subject != other.subject ||
               p_.missing(due.group, due.subject) > p_.missing(other.group, other.subject) + 1 ||
               p_.missing_in_all(due.group) >
                   p_.missing_in_all(other.group) + class_placement::most_gap_in_all;
    }

    // The colles that keep `c` out of `row`: the one holding it, its group's
    // colle of another subject at that time, which may lose its slot in its
    // place so that the group misses another subject, and those of the
    // examiners of its subject free at that start. The list is kept for the
    // next call, which a descent makes for every row a skipped colle tries.
    const std::vector<int>& blockers(int c, int row) {
        std::vector<int>& found = blockers_;
        found.clear();
        const int occupant = p_.colle_at(row);
        if (occupant >= 0 && problem_.colles()[occupant].group != problem_.colles()[c].group) {
            found.push_back(occupant);
        }
        if (occupant >= 0) return found;
        const plan_row& at = problem_.rows()[row];
        const due_colle_of_class& due = problem_.colles()[c];
        for (int d : problem_.colles_of_group(due.group, due.week)) {
            if (d == c || !p_.is_placed(d) || !movable(d)) continue;
            const plan_row& there = problem_.rows()[p_.row_of(d)];
            if (there.day == at.day && spans_overlap(at.hour, at.hours, there.hour, there.hours)) {
                found.push_back(d);
            }
        }
        for (int e : problem_.examiners_at(row, problem_.colles()[c].subject)) {
            for (int d : problem_.colles_of_week(at.week)) {
                if (p_.is_placed(d) && p_.examiner_of(d) == e &&
                    problem_.colles()[d].group != problem_.colles()[c].group) {
                    found.push_back(d);
                }
            }
        }
        return found;
    }

    // Two random moves whatever they cost, one of a costly colle and one of
    // another colle of its week; or, half the time, an exchange of a run of
    // weeks between two groups due the same subjects.
    void kick() {
        const bool exchange = below(rng_, 2) == 0;
        std::vector<int> costly;
        for (int c = 0; c < static_cast<int>(problem_.colles().size()); ++c) {
            if (movable(c) && p_.is_placed(c) && avoidable_penalty(c) > 0) {
                costly.push_back(c);
            }
        }
        if (costly.empty() || (exchange && random_exchange(costly))) return;
        const int c = costly[below(rng_, static_cast<int>(costly.size()))];
        random_move(c);
        const std::vector<int>& week = problem_.colles_of_week(problem_.colles()[c].week);
        random_move(week[below(rng_, static_cast<int>(week.size()))]);
    }

    // A larger kick: every colle of a costly week taken out and put back,
    // in random order, each where it now costs least.
    void rebuild_a_week() {
        std::vector<int> weeks;
        for (int c = 0; c < static_cast<int>(problem_.colles().size()); ++c) {
            if (movable(c) && (!p_.is_placed(c) || avoidable_penalty(c) > 0)) {
                weeks.push_back(problem_.colles()[c].week);
            }
        }
        if (weeks.empty()) return;
        std::vector<int> colles =
            problem_.colles_of_week(weeks[below(rng_, static_cast<int>(weeks.size()))]);
        std::shuffle(colles.begin(), colles.end(), rng_);
        for (int c : colles) {
            if (p_.is_placed(c)) p_.unplace(c);
        }
        for (int c : colles) {
            weighed_ += static_cast<long long>(problem_.candidates(c).size());
            const spot best = cheapest_spot(p_, c, rng_);
            if (best.row >= 0) p_.place(c, best.row, best.examiner);
        }
    }

    // A move of `c` drawn at random, whatever it costs: to a free place of
    // its week, or a trade of places with a colle of another group in its
    // subject. In a week whose slots are all taken the trades are all there is.
    void random_move(int c) {
        if (!p_.is_placed(c) || !movable(c)) return;
        std::vector<spot> spots;
        for (int r : problem_.candidates(c)) {
            if (p_.colle_at(r) >= 0 || !p_.group_free(c, r)) continue;
            long long change = 0;
            const int e = best_examiner(p_, c, r, change);
            if (e >= 0) spots.push_back(spot{r, e, 0});
        }
        std::vector<int> partners;
        for_each_swap_partner(c, [&](int d) { partners.push_back(d); });
        const int moves = static_cast<int>(spots.size() + partners.size());
        if (moves == 0) return;
        const int pick = below(rng_, moves);
        if (pick >= static_cast<int>(spots.size())) {
            swap_groups(c, partners[pick - spots.size()]);
            return;
        }
        p_.unplace(c);
        p_.place(c, spots[pick].row, spots[pick].examiner);
    }

    // Two groups due the same subjects over a run of weeks trade the slots and
    // examiners of their colles there: only the pairs across the run's two
    // ends change. Makes the exchange whose ends gain most, among every two
    // groups and run of movable weeks, when the timetable then ranks higher; true
    // when it did.
    bool exchange_group_runs() {
        const auto pairs = [&](int a, int wa, int b, int wb) {
            return pairs_between(a, wa, b, wb);
        };
        const long long n_groups = problem_.n_groups();
        // The budget counts every pair, weighed again or not, so that the
        // search goes the same way whatever the memo spares.
        weighed_ += n_groups * (n_groups - 1) / 2 * problem_.n_weeks();
        const run_exchange best = exchanges_.best(
            problem_.n_groups(), problem_.n_weeks(), kinds_,
            [&](int g, int w, auto fold) {
                for (int c : problem_.colles_of_group(g, w)) fold(p_.row_of(c));
            },
            pairs);
        if (best.gain > 0 && trade_if_better(best)) return true;
        exchanges_.settle();
        return false;
    }

    // An exchange of a run of weeks from the week of a colle drawn among
    // `costly` (not empty) between its group and another due the same
    // subjects, drawn at random, kept whatever it gains; false when there is
    // none to make.
    bool random_exchange(const std::vector<int>& costly) {
        const due_colle_of_class& due =
            problem_.colles()[costly[below(rng_, static_cast<int>(costly.size()))]];
        const std::vector<int> alike = kinds_.alike(due.group, due.week);
        if (alike.empty()) return false;
        const int h = alike[below(rng_, static_cast<int>(alike.size()))];
        const int last = kinds_.alike_until(due.group, h, due.week);
        return trade_run(
            run_exchange{0, due.group, h, due.week, due.week + below(rng_, last - due.week + 1)});
    }

    // What the pairs between the colles of group `a` in week `wa` and those
    // of group `b` in week `wb` cost, as they sit.
    int pairs_between(int a, int wa, int b, int wb) const {
        int points = 0;
        for (int x : problem_.colles_of_group(a, wa)) {
            if (!p_.is_placed(x)) continue;
            const plan_row& rx = problem_.rows()[p_.row_of(x)];
            for (int y : problem_.colles_of_group(b, wb)) {
                if (!p_.is_placed(y)) continue;
                const plan_row& ry = problem_.rows()[p_.row_of(y)];
                points += spacing_penalty(problem_.model().rules, std::abs(rx.day - ry.day),
                                          rx.hour, ry.hour);
            }
        }
        return points;
    }

    // The exchange, kept when the timetable then ranks higher.
    bool trade_if_better(const run_exchange& run) {
        const plan_goals before = p_.goals();
        if (!trade_run(run)) return false;
        if (p_.goals() < before) return true;
        trade_run(run);
        return false;
    }

    // Groups run.g and run.h trade the slots and examiners of their colles
    // over the run; false, with nothing changed, when a group is busy at a
    // slot it would take.
    bool trade_run(const run_exchange& run) {
        for (int w = run.first; w <= run.last; ++w) {
            const std::vector<int>& mine = kinds_.colles(run.g, w);
            const std::vector<int>& theirs = kinds_.colles(run.h, w);
            for (size_t i = 0; i < mine.size(); ++i) {
                if ((p_.is_placed(theirs[i]) && problem_.group_busy(run.g, p_.row_of(theirs[i]))) ||
                    (p_.is_placed(mine[i]) && problem_.group_busy(run.h, p_.row_of(mine[i])))) {
                    return false;
                }
            }
        }
        trade_places(
            run, kinds_,
            [&](int c) {
                return std::pair{p_.row_of(c), p_.examiner_of(c)};
            },
            [&](int c) { p_.unplace(c); },
            [&](int c, int row, int examiner) { p_.place(c, row, examiner); });
        return true;
    }

    // The spacing points of placed colle `c` beyond the pairs with its
    // group's colles of the week that cost points wherever both sit: no move
    // of it alone can spare more. On a class whose slots are all at 18h,
    // every colle pays such pairs.
    int avoidable_penalty(int c) const {
        return p_.penalty(c) - unavoidable_points(c);
    }

    // What those pairs cost placed colle `c`, with its group's colles of the
    // week that have a slot.
    int unavoidable_points(int c) const {
        return unavoidable_.points(c, [&](int d) { return p_.is_placed(d); });
    }

    // Where each colle sat (row and examiner) when the search last looked;
    // none at first, so that the first descent visits them all.
    std::vector<std::pair<int, int>> seen_;
    std::vector<int> waiting_;
    std::vector<char> queued_;  // bytes rather than bits: tested at every change
    std::vector<int> blockers_;
    const unavoidable_pairs& unavoidable_;
    run_exchange_search exchanges_;
    const week_kinds& kinds_;
    class_placement& p_;
    const class_problem& problem_;
    const class_search_options& options_;
    std::mt19937 rng_;
    long long budget_;
    long long budget_at_ceiling_;
    long long weighed_ = 0;
    std::atomic<int>* best_total_;
};

// The colles that a construction has left without a slot so far, by group
// and subject and by group in all: those of the weeks it has yet to build
// are not lost yet.
class losses_so_far {
  public:
    explicit losses_so_far(const class_problem& problem)
        : problem_(problem),
          lost_(problem.model().subjects.size() * static_cast<size_t>(problem.n_groups()), 0),
          lost_in_all_(static_cast<size_t>(problem.n_groups()), 0) {}
    // Whether colle `a`'s group has lost more than `b`'s: in their subjects,
    // then in all.
    bool more(int a, int b) const {
        return std::pair{lost_[index(a)], in_all(a)} > std::pair{lost_[index(b)], in_all(b)};
    }
    void add(int colle) {
        ++lost_[index(colle)];
        ++lost_in_all_[static_cast<size_t>(problem_.colles()[colle].group - 1)];
    }

  private:
    int in_all(int colle) const {
        return lost_in_all_[static_cast<size_t>(problem_.colles()[colle].group - 1)];
    }
    size_t index(int colle) const {
        const due_colle_of_class& due = problem_.colles()[colle];
        return static_cast<size_t>(due.subject * problem_.n_groups() + due.group - 1);
    }
    const class_problem& problem_;
    std::vector<int> lost_;
    std::vector<int> lost_in_all_;
};

// The best construction that one thread made, and how many it finished.
struct thread_best {
    std::optional<class_placement> best;
    int attempt = -1;
    int made = 0;
};

// Keeps `p`, construction number `attempt`, when it beats `kept`: the higher
// rank, then the lower number.
void keep_if_better(std::optional<class_placement>& kept, int& kept_attempt, class_placement&& p,
                    int attempt) {
    if (kept &&
        (kept->goals() < p.goals() || (p.goals() == kept->goals() && attempt > kept_attempt))) {
        return;
    }
    kept = std::move(p);
    kept_attempt = attempt;
}

}  // namespace

bool construct(class_placement& placement, unsigned seed, int first_week,
               const std::optional<plan_clock::time_point>& deadline) {
    std::mt19937 rng(seed);
    const class_problem& problem = placement.problem();
    losses_so_far lost(problem);
    for (int w = std::max(0, first_week); w < problem.n_weeks(); ++w) {
        std::vector<int> order;
        for (int c : problem.colles_of_week(w)) {
            if (!placement.is_placed(c)) order.push_back(c);
        }
        std::shuffle(order.begin(), order.end(), rng);
        // Among colles of as many rows, those of the groups that lost most
        // so far in their subject, then in all, come first, so that a full
        // week's losses fall on the others.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const size_t rows_a = problem.candidates(a).size();
            const size_t rows_b = problem.candidates(b).size();
            if (rows_a != rows_b) return rows_a < rows_b;
            return placement.weighs_losses() && lost.more(a, b);
        });
        for (int c : order) {
            // A colle of a large class may take a while to weigh: one is all
            // that the deadline may wait for.
            if (past(deadline)) return false;
            const spot best = cheapest_spot(placement, c, rng);
            if (best.row >= 0) {
                placement.place(c, best.row, best.examiner);
            } else {
                lost.add(c);
            }
        }
    }
    return true;
}

class_search_result search_class(const class_problem& problem, const class_search_options& options,
                                 plan_progress& progress) {
    const int jobs = std::max(1, options.jobs);
    const int attempts = std::max(1, options.attempts);
    // Thread t makes constructions t, t + threads, ... and keeps the best of
    // them only: the memory holds two placements a thread, not one a construction.
    const int threads = std::min(jobs, attempts);
    std::vector<thread_best> bests(static_cast<size_t>(threads));
    run_on_threads(threads, [&](int t) {
        thread_best& mine = bests[static_cast<size_t>(t)];
        for (int i = t; i < attempts; i += threads) {
            if (i > 0 && past(options.deadline)) return;
            class_placement p = options.start ? *options.start : class_placement(problem);
            p.weigh_losses(options.fair_losses);
            // The first construction alone may run past the deadline: without
            // it there is no timetable to write.
            const std::optional<plan_clock::time_point>& until =
                i == 0 ? options.first_deadline : options.deadline;
            if (!construct(p, generator(options.seed, construction_tag, i)(), options.first_week,
                           until)) {
                continue;
            }
            raise_to(progress.search.best_total, p.total());
            ++progress.search.attempts_done;
            ++mine.made;
            keep_if_better(mine.best, mine.attempt, std::move(p), i);
        }
    });
    std::optional<class_placement> best;
    class_search_result result{class_placement(problem)};
    for (thread_best& of_thread : bests) {
        result.attempts_made += of_thread.made;
        if (of_thread.best) {
            keep_if_better(best, result.attempt, std::move(*of_thread.best), of_thread.attempt);
        }
    }
    if (best) result.best = std::move(*best);
    result.constructed_total = result.best.total();
    if (!options.polish) return result;
    progress.polish_best.store(result.best.total());
    progress.polishing.store(true);
    result.polished = true;
    // Past the deadline, the local search would stop before its first move.
    const std::optional<search_tables> tables = tables_of(problem, options);
    if (!tables) return result;
    std::vector<class_placement> improved(static_cast<size_t>(jobs), result.best);
    run_on_threads(jobs, [&](int t) {
        local_search(improved[static_cast<size_t>(t)], options, *tables, t, &progress.polish_best)
            .run();
    });
    for (const class_placement& p : improved) {
        if (p.goals() < result.best.goals()) result.best = p;
    }
    return result;
}
