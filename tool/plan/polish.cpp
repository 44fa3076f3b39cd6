// The polishing is an iterated local search. A descent visits the colles that
// cost points they could spare (a skip, or pairs beyond those that their
// group's colles of the week pay wherever they sit) in random order and gives
// each the best of its moves: to another start of its week where a slot of its
// length and an examiner of its subject are free, or into a start that is
// full, pushing out a colle of another group there, which goes to another
// start of the week (the one just left included, which makes an exchange) or
// loses its slot. Moves that gain points are taken, and a bounded number of
// moves that gain nothing, to cross plateaus. When the descent is stuck, a kick
// makes random moves, and the search carries on from the result if it is
// within a small slack of the best of the current walk, from the timetable
// before the kick otherwise. One kick in 32 is first tried as an exact
// repair: the colles of a few groups over a few weeks around a costly colle
// placed again in the best way there is, the rest fixed, which gets out of
// local optima where every single move or exchange loses.
//
// Two groups due the same subjects over a run of weeks may also trade the
// places of their colles there, which changes only the pairs across the run's
// two ends, and spares pairs a week apart that no change of a few colles can:
// the exchange that gains most is made after each descent, and half the kicks
// are random exchanges. A walk that finds nothing better for a long run of
// kicks starts again from the best timetable, shaken by a burst of kicks. The
// search stops at the ceiling that no timetable can pass, after a longer run
// of kicks that find nothing better, or when its budget of moves is spent.
// All randomness comes from a generator seeded from the run's seed, so that
// polishing is reproducible.
#include "plan/polish.h"

#include <algorithm>
#include <climits>
#include <random>

#include "plan/cadence.h"
#include "plan/overlap.h"
#include "plan/polish_model.h"
#include "plan/run_exchange.h"
#include "plan/skip_bound.h"
#include "plan/unavoidable_pairs.h"
#include "plan/week_repair.h"
#include "util/threads.h"

int timetable_total(const std::vector<creneau>& edt, const std::vector<int>& weeks_len,
                    int n_groups) {
    int total = 0;
    for (int g = 1; g <= n_groups; ++g) total += score(edt.data(), static_cast<int>(edt.size()), g);
    const int missing = static_cast<int>(missing_colles(edt.data(), weeks_len, n_groups).size());
    return total - skip_penalty * missing;
}

namespace {

// Moves that gain nothing allowed in the first descent (at least; a quarter
// of the colles on large timetables) and in the descent after each kick.
constexpr int first_sideways = 50;
constexpr int kick_sideways = 10;

// How far below the best total of its walk the search may wander between
// kicks: the cost of two colles of a group on one day, the smallest penalty.
// Without it the search can stay stuck a penalty away from the best timetable.
constexpr int walk_slack = 4;

// Kicks in a row that find nothing better for the walk before it starts again
// from the best timetable, and the kicks that shake it then.
constexpr int restart_after = 1000;
constexpr int restart_kicks = 40;

// An exact repair places again the colles of this many groups, over the week
// of a costly colle and the weeks this far around it, once in this many
// rounds: a repair rarely gains, and takes the time of many kicks.
constexpr int repair_every = 32;
constexpr int repair_groups = 3;
constexpr int repair_weeks_around = 1;

// A colle moving to another start of its week, possibly pushing out a colle of
// another group there, which goes to another start or is left with no slot.
struct move {
    int gain = INT_MIN;
    int mover = -1;
    int target = -1;
    int ejected = -1;
    int ejected_to = -1;
};

class local_search {
  public:
    local_search(polish_state& state, const polish_options& options, int thread)
        : state_(state),
          options_(options),
          budget_(static_cast<long long>(options.effort) *
                  static_cast<long long>(state.colles().size())),
          queued_(state.colles().size(), 0) {
        kinds_ = week_kinds(
            state_.n_groups(), state_.n_weeks(),
            [&](int g, int w) { return state_.colles_of_group(g, w); },
            [&](int id) {
                return std::pair{static_cast<int>(state_.colles()[id].mat),
                                 state_.colles()[id].length};
            },
            [](int) { return false; });
        unavoidable_ = unavoidable_pairs(
            static_cast<int>(state_.colles().size()),
            [&](int id) {
                return state_.colles_of_group(state_.colles()[id].grp, state_.colles()[id].week);
            },
            [&](int a, int b) { return least_pair(state_.colles()[a], state_.colles()[b]); });
        // The tag keeps the polishing's numbers apart from the search's for the same seed.
        constexpr unsigned polishing_tag = 0x706f6c69u;
        std::seed_seq sequence{options.seed, polishing_tag, static_cast<unsigned>(thread)};
        twister_.seed(sequence);
    }

    // Past the deadline, or every move of the budget weighed.
    bool must_stop() const {
        return weighed_ >= budget_ ||
               (options_.deadline && plan_clock::now() >= *options_.deadline);
    }

    // Every colle that costs points waits for a visit.
    void queue_all() {
        for (int id = 0; id < static_cast<int>(state_.colles().size()); ++id) queue(id);
    }

    // Visits the waiting colles in random order and gives each its best move
    // when it gains points, or gains nothing while some of the `sideways`
    // moves allowed are left. A move sends back to the queue the colles whose
    // cost, or whose room to move, it may have changed.
    void descend(int sideways) {
        while (!waiting_.empty() && !must_stop()) {
            const int pick = below(static_cast<int>(waiting_.size()));
            const int id = waiting_[pick];
            waiting_[pick] = waiting_.back();
            waiting_.pop_back();
            queued_[id] = 0;
            if (avoidable_cost(id) == 0) continue;
            const move best = best_move(id, sideways > 0 ? 0 : 1);
            if (best.mover < 0) continue;
            if (best.gain == 0) --sideways;
            apply(best);
        }
        for (int id : waiting_) queued_[id] = 0;
        waiting_.clear();
    }

    // Random moves, whatever they gain: one of a costly colle, one of another
    // colle of its week; or, half the time, an exchange of a run of weeks
    // between the costly colle's group and another due the same subjects.
    void kick() {
        const int id = random_costly_colle();
        if (id < 0) return;
        if (below(2) == 0 && random_exchange(id)) return;
        apply(random_move(id));
        const std::vector<int>& same_week = state_.colles_of_week(state_.colles()[id].week);
        apply(random_move(same_week[below(static_cast<int>(same_week.size()))]));
    }

    // An exact repair around a costly colle: the colles of its group and of
    // groups that hold the starts where it could go, in its week and the
    // weeks around it. True when it gained.
    bool repair() {
        const int id = random_costly_colle();
        if (id < 0) return false;
        const colle_state& colle = state_.colles()[id];
        const std::vector<int> groups = groups_near(id);
        std::vector<repair_unit> units;
        for (int w = std::max(0, colle.week - repair_weeks_around);
             w <= std::min(state_.n_weeks() - 1, colle.week + repair_weeks_around); ++w) {
            for (int g : groups) units.push_back({g, w});
        }
        repair_budget budget{repair_nodes};
        const bool gained = ::repair(state_, units, budget);
        weighed_ += budget.used;
        if (gained) {
            for (const repair_unit& unit : units) {
                queue_around(unit.grp, unit.week);
            }
        }
        return gained;
    }

    // Two groups due the same subjects over a run of weeks trade the places of
    // their colles there: the pairs inside the run stay as they were, and
    // only those across its two ends change, which may spare a pair that no
    // change of a few colles can. Makes the exchange that gains most, among
    // every two groups and run of weeks; true when it gained.
    bool exchange_group_runs() {
        const int weeks = state_.n_weeks();
        const auto pairs = [&](int a, int wa, int b, int wb) {
            return pairs_between(a, wa, b, wb);
        };
        const long long borders_before = exchanges_.borders_weighed();
        const run_exchange best = exchanges_.best(
            state_.n_groups(), weeks, kinds_,
            [&](int g, int w, auto fold) {
                for (int id : state_.colles_of_group(g, w)) fold(state_.colles()[id].row);
            },
            pairs);
        // The budget counts each border weighed afresh as the four pairs of
        // group-weeks it weighs at most; the gains remembered cost next to nothing.
        weighed_ += 4 * (exchanges_.borders_weighed() - borders_before);
        const int before = state_.total();
        if (best.gain > 0) trade_run(best);
        if (state_.total() <= before) {
            if (best.gain > 0) trade_run(best);
            exchanges_.settle();
            return false;
        }
        for (int w = best.first; w <= best.last; ++w) {
            for (int grp : {best.g, best.h}) queue_around(grp, w);
        }
        return true;
    }

    // Colle `id`'s group and another due the same subjects in its week trade
    // the places of their colles over a run of weeks from there, drawn at
    // random; false when no group is due the same.
    bool random_exchange(int id) {
        const colle_state& colle = state_.colles()[id];
        const std::vector<int> alike = kinds_.alike(colle.grp, colle.week);
        if (alike.empty()) return false;
        const int h = alike[below(static_cast<int>(alike.size()))];
        const int last = kinds_.alike_until(colle.grp, h, colle.week);
        run_exchange run{0, colle.grp, h, colle.week, colle.week + below(last - colle.week + 1)};
        trade_run(run);
        for (int w = run.first; w <= run.last; ++w) {
            for (int grp : {run.g, run.h}) queue_around(grp, w);
        }
        return true;
    }

  private:
    // What the pairs between the colles of group `a` in week `wa` and those of
    // group `b` in week `wb` cost, as they sit.
    int pairs_between(int a, int wa, int b, int wb) const {
        int points = 0;
        for (int x : state_.colles_of_group(a, wa)) {
            const colle_state& cx = state_.colles()[x];
            if (cx.row < 0) continue;
            for (int y : state_.colles_of_group(b, wb)) {
                const colle_state& cy = state_.colles()[y];
                if (cy.row < 0) continue;
                points +=
                    pair_penalty(std::abs(cx.day - cy.day), cx.hour, cy.hour, state_.spacing());
            }
        }
        return points;
    }

    // Groups run.g and run.h trade the places of their colles over the run.
    void trade_run(const run_exchange& run) {
        trade_places(
            run, kinds_,
            [&](int id) {
                return std::pair{state_.colles()[id].row, state_.colles()[id].examiner};
            },
            [&](int id) { state_.unplace(id); },
            [&](int id, int row, int examiner) { state_.place(id, row, examiner); });
    }

    // What colle `id` costs beyond the pairs with its group's colles of the
    // week that cost points wherever both sit: no move of it alone can gain
    // when that is 0. On a class whose slots are all at 18h, every colle pays
    // such pairs, and the search would otherwise visit them all in vain.
    int avoidable_cost(int id) const {
        if (state_.colles()[id].row < 0) return state_.cost(id);
        return state_.cost(id) -
               unavoidable_.points(id, [&](int other) { return state_.colles()[other].row >= 0; });
    }

    // The least that colles `a` and `b` of one group and week cost as a pair.
    int least_pair(const colle_state& a, const colle_state& b) const {
        int least = INT_MAX;
        for (int start_a : state_.candidates(a.week, a.mat)) {
            const start_time& at_a = state_.starts()[start_a];
            for (int start_b : state_.candidates(b.week, b.mat)) {
                const start_time& at_b = state_.starts()[start_b];
                if (at_a.day == at_b.day &&
                    spans_overlap(at_a.hour, a.length, at_b.hour, b.length)) {
                    continue;
                }
                least = std::min(least, pair_penalty(std::abs(at_a.day - at_b.day), at_a.hour,
                                                     at_b.hour, state_.spacing()));
                if (least == 0) return 0;
            }
        }
        return least == INT_MAX ? 0 : least;
    }

    static constexpr long long repair_nodes = 2000;

    int below(int n) { return static_cast<int>(twister_() % static_cast<unsigned>(n)); }

    // A colle that costs points it could spare, drawn at random; -1 when none does.
    int random_costly_colle() {
        std::vector<int> costly;
        for (int id = 0; id < static_cast<int>(state_.colles().size()); ++id) {
            if (avoidable_cost(id) > 0) costly.push_back(id);
        }
        return costly.empty() ? -1 : costly[below(static_cast<int>(costly.size()))];
    }

    // The group of colle `id` and repair_groups - 1 others drawn at random
    // among those whose colles sit at the starts where it could go.
    std::vector<int> groups_near(int id) {
        const colle_state& colle = state_.colles()[id];
        std::vector<int> others;
        for (int start : state_.candidates(colle.week, colle.mat)) {
            for (int row : state_.starts()[start].rows) {
                const int other = state_.colle_at(row);
                if (other < 0) continue;
                const int grp = state_.colles()[other].grp;
                if (grp != colle.grp &&
                    std::find(others.begin(), others.end(), grp) == others.end())
                    others.push_back(grp);
            }
        }
        std::vector<int> groups{colle.grp};
        for (int i = 0;
             i < static_cast<int>(others.size()) && static_cast<int>(groups.size()) < repair_groups;
             ++i) {
            std::swap(others[i], others[i + below(static_cast<int>(others.size()) - i)]);
            groups.push_back(others[i]);
        }
        return groups;
    }

    void queue(int id) {
        if (queued_[id] || avoidable_cost(id) == 0) return;
        queued_[id] = 1;
        waiting_.push_back(id);
    }

    // After colles of group `grp` in week `week` moved: the group's colles
    // near the week, whose penalties follow where they sit, and the costly
    // colles of the week, which may use the room they leave. The same for
    // every colle of the group-week, so one call serves them all; none when
    // the group has no colle that week.
    void queue_around(int grp, int week) {
        if (state_.colles_of_group(grp, week).empty()) return;
        queue_group_near(grp, week);
        for (int other : state_.colles_of_week(week)) queue(other);
    }

    void queue_group_near(int grp, int week) {
        for (int w : state_.near_weeks(week)) {
            for (int other : state_.colles_of_group(grp, w)) queue(other);
        }
    }

    // The best move of colle `id` that gains at least `least`, ties broken at
    // random; none (mover -1) when there is no such move.
    move best_move(int id, int least) {
        move best;
        best.gain = least;
        int ties = 0;
        visit_moves(
            id,
            [&](const move& m) {
                if (m.gain > best.gain || best.mover < 0) {
                    best = m;
                    ties = 1;
                } else if (m.gain == best.gain && below(++ties) == 0) {
                    best = m;
                }
            },
            [&] { return best.gain; });
        return best;
    }

    // A move of colle `id` drawn at random among all of them.
    move random_move(int id) {
        move picked;
        int seen = 0;
        visit_moves(
            id,
            [&](const move& m) {
                if (below(++seen) == 0) picked = m;
            },
            [] { return INT_MIN; });
        return picked;
    }

    struct target_view {
        int start;
        int gain;                   // of the mover alone
        signed char room = -1;      // a slot and an examiner are free there; -1 not known yet
        signed char examiner = -1;  // an examiner is free there; -1 not known yet
    };

    // Whether the mover finds a free slot and examiner at the target, looked
    // up only once a move there could gain enough: most targets cannot.
    bool room_at(target_view& target, const colle_state& mover) const {
        if (target.room < 0) {
            target.room =
                state_.free_row(target.start, mover.length) >= 0 && examiner_at(target, mover);
        }
        return target.room != 0;
    }

    // Whether an examiner of the mover's subject is free at the target once
    // the mover has left its slot.
    bool examiner_at(target_view& target, const colle_state& mover) const {
        if (target.examiner < 0) {
            target.examiner =
                state_.free_examiner(target.start, mover.mat, mover.length, mover.row) >= 0;
        }
        return target.examiner != 0;
    }

    // Calls `take` on every move of colle `id` that keeps the hard rules and
    // gains at least `floor()`, a bound that rises as better moves are found
    // and lets hopeless candidates be skipped: moves into free room first,
    // then those that push a colle out.
    template <class Take, class Floor>
    void visit_moves(int id, Take take, Floor floor) {
        const colle_state& colle = state_.colles()[id];
        targets_.clear();
        for (int target : state_.candidates(colle.week, colle.mat)) {
            if (target == colle.start || !state_.group_free(id, target, colle.length)) continue;
            ++weighed_;
            targets_.push_back(
                target_view{target, state_.cost(id) - state_.penalty_at(id, target)});
            target_view& view = targets_.back();
            if (view.gain >= floor() && room_at(view, colle)) take(move{view.gain, id, target});
        }
        forget_room(colle.week);
        for (target_view& target : targets_) {
            for (int row : state_.starts()[target.start].rows) {
                const int other = state_.colle_at(row);
                if (other < 0 || state_.row_length(row) != colle.length ||
                    state_.colles()[other].grp == colle.grp) {
                    continue;
                }
                const int other_cost = state_.cost(other);
                if (target.gain + other_cost < floor()) continue;
                // Pushing out a colle that costs nothing cannot beat taking the free room.
                const bool room = room_at(target, colle);
                if (room && other_cost == 0) continue;
                // Once the colle there leaves, its examiner serves if the subject
                // is the same; if not, it frees none of the mover's subject, as
                // each colle sits with an examiner of its own.
                if (!room && state_.colles()[other].mat != colle.mat &&
                    !examiner_at(target, colle)) {
                    continue;
                }
                visit_ejections(move{target.gain, id, target.start, other}, other_cost, take,
                                floor);
            }
        }
    }

    // Where the colle that move `m` pushes out can go: another start of its
    // week with room once the mover has left, or nowhere.
    template <class Take, class Floor>
    void visit_ejections(move m, int other_cost, Take take, Floor floor) {
        const colle_state& other = state_.colles()[m.ejected];
        const std::vector<int>& near_target = state_.starts()[m.target].overlapping;
        for (int to : state_.candidates(other.week, other.mat)) {
            // A start overlapping the target could need the examiner the mover takes there.
            if (std::find(near_target.begin(), near_target.end(), to) != near_target.end())
                continue;
            ++weighed_;
            const int gain = m.gain + other_cost - state_.penalty_at(m.ejected, to);
            if (gain < floor() || !state_.group_free(m.ejected, to, other.length)) continue;
            if (!room_once_mover_left(m.mover, to, other)) continue;
            take(move{gain, m.mover, m.target, m.ejected, to});
        }
        const int gain = m.gain + other_cost - skip_penalty;
        if (gain >= floor()) take(move{gain, m.mover, m.target, m.ejected, -1});
    }

    // Whether a colle like `other` finds a slot and an examiner at `to` once
    // the mover has left its slot; remembered for the current mover.
    bool room_once_mover_left(int mover, int to, const colle_state& other) {
        const colle_state& leaving = state_.colles()[mover];
        signed char& known =
            room_known_[(to - state_.week_first_start(other.week)) * room_kinds + other.mat];
        if (known < 0) {
            known = state_.free_row(to, other.length, leaving.row) >= 0 &&
                    state_.free_examiner(to, other.mat, other.length, leaving.row) >= 0;
        }
        return known != 0;
    }

    void forget_room(int week) {
        room_known_.assign(static_cast<size_t>(state_.week_start_count(week) * room_kinds), -1);
    }

    // Makes move `m`, choosing rows and examiners again: for the mover first
    // the slot and examiner of the colle it pushes out, for that colle the
    // mover's old ones, so that examiners stay with their slots in an exchange.
    void apply(const move& m) {
        if (m.mover < 0) return;
        const colle_state mover = state_.colles()[m.mover];
        colle_state ejected{};
        if (m.ejected >= 0) {
            ejected = state_.colles()[m.ejected];
            state_.unplace(m.ejected);
        }
        if (mover.row >= 0) state_.unplace(m.mover);
        const int row = state_.free_row(m.target, mover.length, -1, ejected.row);
        const int examiner =
            state_.free_examiner(m.target, mover.mat, mover.length, -1, -1,
                                 m.ejected >= 0 ? ejected.examiner : mover.examiner);
        if (row < 0 || examiner < 0) {
            // An examiner already in two overlapping slots can leave no room: put both back.
            if (mover.row >= 0) state_.place(m.mover, mover.row, mover.examiner);
            if (m.ejected >= 0) state_.place(m.ejected, ejected.row, ejected.examiner);
            return;
        }
        state_.place(m.mover, row, examiner);
        if (m.ejected >= 0 && m.ejected_to >= 0) {
            const int to_row = state_.free_row(m.ejected_to, ejected.length, -1, mover.row);
            const int to_examiner = state_.free_examiner(m.ejected_to, ejected.mat, ejected.length,
                                                         -1, -1, mover.examiner);
            state_.place(m.ejected, to_row, to_examiner);
        }
        queue_around(mover.grp, mover.week);
        // The colle pushed out is of the same week, whose colles are queued already.
        if (m.ejected >= 0) queue_group_near(ejected.grp, ejected.week);
    }

    static constexpr int room_kinds = INFO + 1;

    polish_state& state_;
    const polish_options& options_;
    long long budget_;
    long long weighed_ = 0;
    std::mt19937 twister_;
    std::vector<int> waiting_;
    // Bytes rather than bits: tested for every colle that a move concerns.
    std::vector<char> queued_;
    std::vector<target_view> targets_;
    std::vector<signed char> room_known_;
    unavoidable_pairs unavoidable_;
    run_exchange_search exchanges_;
    week_kinds kinds_;  // the subjects and lengths of each group's colles of each week
};

}  // namespace

namespace {

// The best timetable that one thread found, and its total.
struct thread_best {
    polish_state::placement placement;
    int total;
};

// One iterated local search from `state`: a first descent, then kicks and
// descents, in walks that start again from the best timetable after
// restart_after kicks that find nothing better for them, until `patience`
// kicks in a row find nothing better at all, the total reaches `ceiling`, a
// thread before this one has reached it (`ceiling_reached_by`), or the budget
// of moves or the deadline runs out.
thread_best iterate(polish_state& state, const polish_options& options, int thread, int ceiling,
                    std::atomic<int>& ceiling_reached_by, std::atomic<int>* best_total) {
    local_search search(state, options, thread);
    thread_best best{state.save(), state.total()};
    polish_state::placement current = best.placement;
    int walk_best = best.total;
    // Keeps a better timetable as the best; carries on from one within
    // walk_slack of the walk's best, or else from the timetable before the
    // kick. Whether the walk, and the whole search, found better.
    auto settle = [&] {
        const bool better_for_all = state.total() > best.total;
        if (better_for_all) {
            best = thread_best{state.save(), state.total()};
            if (best_total != nullptr) raise_to(*best_total, best.total);
        }
        const bool better_for_walk = state.total() > walk_best;
        if (better_for_walk) walk_best = state.total();
        if (state.total() >= walk_best - walk_slack) {
            current = state.save();
        } else {
            state.restore(current);
        }
        return std::pair{better_for_walk, better_for_all};
    };
    auto go_on = [&] {
        return best.total < ceiling && ceiling_reached_by.load() > thread && !search.must_stop();
    };
    auto restart = [&] {
        state.restore(best.placement);
        for (int k = 0; k < restart_kicks; ++k) search.kick();
        search.descend(kick_sideways);
        current = state.save();
        walk_best = state.total();
    };
    search.queue_all();
    search.descend(std::max(first_sideways, static_cast<int>(state.colles().size()) / 4));
    while (go_on() && search.exchange_group_runs()) search.descend(kick_sideways);
    settle();
    int round = 0;
    for (int idle = 0, walk_idle = 0; idle < options.patience && go_on();) {
        if (walk_idle == restart_after) {
            restart();
            walk_idle = 0;
        }
        // One round in repair_every tries an exact repair first, and kicks when it gains nothing.
        const bool repaired =
            options.exact_repair && round++ % repair_every == 0 && search.repair();
        if (!repaired) search.kick();
        search.descend(kick_sideways);
        while (!search.must_stop() && search.exchange_group_runs()) search.descend(kick_sideways);
        const auto [better_for_walk, better_for_all] = settle();
        walk_idle = better_for_walk ? 0 : walk_idle + 1;
        idle = better_for_all ? 0 : idle + 1;
    }
    if (best.total >= ceiling) {
        int seen = ceiling_reached_by.load();
        while (thread < seen && !ceiling_reached_by.compare_exchange_weak(seen, thread)) {
        }
    }
    return best;
}

}  // namespace

polish_outcome polish(std::vector<creneau>& edt, const std::vector<colleur>& chads,
                      const std::vector<int>& weeks_len, int n_groups,
                      const polish_options& options, std::atomic<int>* best_total) {
    const std::optional<polish_state> start =
        polish_state::build(edt, chads, weeks_len, n_groups, options.spacing);
    if (!start) {
        const int total = timetable_total(edt, weeks_len, n_groups);
        return polish_outcome{false, total, total, total};
    }
    const int ceiling = most_total(*start);
    const int jobs = std::max(1, options.jobs);
    // A thread stops once a thread before it has reached the ceiling: it could only tie.
    std::atomic<int> ceiling_reached_by{jobs};
    std::vector<std::optional<thread_best>> bests(static_cast<size_t>(jobs));
    run_on_threads(jobs, [&](int t) {
        polish_state state = *start;
        bests[t] = iterate(state, options, t, ceiling, ceiling_reached_by, best_total);
    });
    const thread_best* best = &*bests[0];
    for (const std::optional<thread_best>& other : bests) {
        if (other->total > best->total) best = &*other;
    }
    polish_state state = *start;
    state.restore(best->placement);
    state.write_to(edt, chads);
    return polish_outcome{true, start->total(), best->total, ceiling};
}
