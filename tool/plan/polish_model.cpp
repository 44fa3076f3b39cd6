// Building the polishing's model from a timetable, and keeping it up to date.
#include "plan/polish_model.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "algorithm.h"
#include "plan/cadence.h"
#include "plan/overlap.h"

namespace {

// Indexes a timetable so that a local search can move colles cheaply. The slots are grouped by
// start, the colles due are listed by group and week, and flat tables link a colle to the group's
// other colles in the same and near weeks. build makes these tables first, then replays the
// timetable through place; from there place and unplace keep occupancy, examiners, costs and
// totals in step, touching only linked colles. free_row and free_examiner look for where a colle
// could go without moving anything. restore copies a saved placement back and rebuilds what
// derives from it, and write_to turns the state into slots again.
constexpr topic subjects[] = {MATH, PHYSICS, ENGLISH, INFO};

// The day at which a colle with no slot sits for its pairs: further from
// every day of a timetable than any pair of colles that costs points.
constexpr int no_day = 1 << 20;

// Groups the slots by start and gives each start its week and the examiners
// available then.
std::vector<start_time> collect_starts(const std::vector<creneau>& edt,
                                       const std::vector<colleur>& chads,
                                       const std::vector<int>& week_of,
                                       std::vector<int>& row_start) {
    std::vector<start_time> starts;
    std::map<std::pair<int, int>, int> by_day_hour;
    row_start.assign(edt.size(), -1);
    for (int r = 0; r < static_cast<int>(edt.size()); ++r) {
        const int day = date_dist(edt[0].date, edt[r].date);
        // The current size is the index the new start will get, so it must be read before the
        // push_back below; for a day and hour already seen, the old index is kept. Starts are thus
        // numbered in the order in which the slots first reach them.
        const auto [it, added] =
            by_day_hour.try_emplace({day, edt[r].date.hour}, static_cast<int>(starts.size()));
        if (added) starts.push_back(start_time{day, edt[r].date.hour, week_of[r], {}, {}, {}});
        starts[it->second].rows.push_back(r);
        row_start[r] = it->second;
    }
    for (start_time& start : starts) {
        // Slots of one start share day and hour, so the first one's date stands for them when
        // availability is tested.
        const date when = edt[start.rows.front()].date;
        for (int e = 0; e < static_cast<int>(chads.size()); ++e) {
            const std::vector<date>& disp = chads[e].disp;
            // Only the first n_disp entries of disp are looked at.
            const bool free = std::any_of(disp.begin(), disp.begin() + chads[e].n_disp,
                                          [&](date d) { return is_equal_date(d, when); });
            if (free) start.examiners.push_back(e);
        }
    }
    return starts;
}

int longest_slot(const start_time& start, const std::vector<creneau>& edt) {
    int longest = 0;
    for (int r : start.rows) longest = std::max(longest, edt[r].length);
    return longest;
}

void link_overlapping_starts(std::vector<start_time>& starts, const std::vector<creneau>& edt) {
    std::map<int, std::vector<int>> by_day;
    for (int t = 0; t < static_cast<int>(starts.size()); ++t) by_day[starts[t].day].push_back(t);
    for (const auto& [day, of_day] : by_day) {
        for (int t : of_day) {
            for (int u : of_day) {
                // The longest slot of a start stands for its length, so this list may hold more
                // than truly collides for shorter slots; mark_busy_examiners tests again with the
                // real lengths. u may be t itself, since slots at the same start compete for
                // examiners too.
                if (spans_overlap(starts[t].hour, longest_slot(starts[t], edt), starts[u].hour,
                                  longest_slot(starts[u], edt))) {
                    starts[t].overlapping.push_back(u);
                }
            }
        }
    }
}

// Weeks whose days come within 7 days of each other's: the only pairs of
// weeks between which the score has something to say.
std::vector<std::vector<int>> link_near_weeks(const std::vector<start_time>& starts, int n_weeks) {
    std::vector<int> first(static_cast<size_t>(n_weeks), 1 << 30);
    std::vector<int> last(static_cast<size_t>(n_weeks), -(1 << 30));
    for (const start_time& start : starts) {
        first[start.week] = std::min(first[start.week], start.day);
        last[start.week] = std::max(last[start.week], start.day);
    }
    std::vector<std::vector<int>> near(static_cast<size_t>(n_weeks));
    for (int w = 0; w < n_weeks; ++w) {
        for (int v = 0; v < n_weeks; ++v) {
            // The gap is tested both ways, which makes the relation symmetric; link_neighbours
            // relies on that. With days 0 to 4 in one week and 7 to 11 in the next, the gaps are 7
            // - 4 = 3 and 0 - 11 = -11, so they are near; a week starting on day 14 is 14 - 4 = 10
            // away from the first, and is not.
            if (first[v] - last[w] <= 7 && first[w] - last[v] <= 7) near[w].push_back(v);
        }
    }
    return near;
}

}  // namespace

// Gives nothing when the timetable is empty, when the weeks do not add up to its slots, or when a
// filled slot does not match a colle due to its group, that colle's length or an examiner
// available there.
std::optional<polish_state> polish_state::build(const std::vector<creneau>& edt,
                                                const std::vector<colleur>& chads,
                                                const std::vector<int>& weeks_len, int n_groups,
                                                const spacing_weights& spacing) {
    polish_state state;
    state.n_groups_ = n_groups;
    state.spacing_ = spacing;
    state.n_weeks_ = static_cast<int>(weeks_len.size());
    const std::vector<int> week_of = week_of_slots(weeks_len);
    if (week_of.size() != edt.size() || edt.empty()) return std::nullopt;
    state.starts_ = collect_starts(edt, chads, week_of, state.row_start_);
    link_overlapping_starts(state.starts_, edt);
    state.near_weeks_ = link_near_weeks(state.starts_, state.n_weeks_);
    state.week_first_start_.assign(static_cast<size_t>(state.n_weeks_ + 1),
                                   static_cast<int>(state.starts_.size()));
    // Going down, the lowest start of a week is written last and stays. The extra entry after the
    // last week keeps the number of starts: with starts 0 to 4 and 5 to 9 in two weeks, the
    // entries are 0, 5 and 10.
    for (int t = static_cast<int>(state.starts_.size()) - 1; t >= 0; --t) {
        state.week_first_start_[state.starts_[t].week] = t;
    }
    for (const creneau& slot : edt) state.row_length_.push_back(slot.length);
    for (const colleur& guy : chads) state.examiner_mat_.push_back(guy.mat);
    state.busy_mark_.assign(chads.size(), 0);
    state.row_examiner_.assign(edt.size(), -1);
    state.link_starts(edt);

    state.candidates_.resize(static_cast<size_t>(state.n_weeks_ * n_subjects));
    for (int t = 0; t < static_cast<int>(state.starts_.size()); ++t) {
        const start_time& start = state.starts_[t];
        for (topic mat : subjects) {
            // A start is a candidate for a subject when it has a slot of exactly the right length
            // and an available examiner of that subject. Whether they are taken is not looked at,
            // so the lists hold for the whole search.
            const bool room = std::any_of(start.rows.begin(), start.rows.end(), [&](int r) {
                return edt[r].length == colle_length(mat);
            });
            const bool examiner = std::any_of(start.examiners.begin(), start.examiners.end(),
                                              [&](int e) { return chads[e].mat == mat; });
            if (room && examiner) state.candidates_[start.week * n_subjects + mat].push_back(t);
        }
    }

    state.group_week_.resize(static_cast<size_t>(n_groups * state.n_weeks_));
    state.week_colles_.resize(static_cast<size_t>(state.n_weeks_));
    for (int g = 1; g <= n_groups; ++g) {
        for (int w = 0; w < state.n_weeks_; ++w) {
            for (topic mat : subjects_due(g, w)) {
                const int id = static_cast<int>(state.colles_.size());
                // Groups count from 1 and weeks from 0: with 10 weeks, group 3 in week 2 is at (3
                // - 1) * 10 + 2 = 22.
                state.group_week_[(g - 1) * state.n_weeks_ + w].push_back(id);
                state.week_colles_[w].push_back(id);
                state.colles_.push_back(colle_state{g, w, mat, colle_length(mat)});
            }
        }
    }

    // Needs the complete list of colles, and must come before the first place, which writes into
    // the neighbour tables.
    state.link_neighbours();
    state.row_colle_.assign(edt.size(), -1);
    // Every colle starts as skipped and charged for it; place then swaps that charge for the cost
    // of its pairs.
    state.cost_.assign(state.colles_.size(), skip_penalty);
    state.skipped_ = static_cast<int>(state.colles_.size());
    for (int r = 0; r < static_cast<int>(edt.size()); ++r) {
        const creneau& slot = edt[r];
        if (slot.group == 0) continue;
        if (slot.group < 1 || slot.group > n_groups) return std::nullopt;
        int id = -1;
        for (int c : state.group_week_[(slot.group - 1) * state.n_weeks_ + week_of[r]]) {
            // Asking for a colle with no row yet keeps two slots of one subject in the same week
            // from claiming the same colle. When none is left, id stays -1 and the build fails.
            if (state.colles_[c].mat == slot.mat && state.colles_[c].row < 0) id = c;
        }
        if (id < 0 || slot.length != state.colles_[id].length) return std::nullopt;
        const std::vector<int>& here = state.starts_[state.row_start_[r]].examiners;
        const auto guy = std::find_if(here.begin(), here.end(), [&](int e) {
            return chads[e].mat == slot.mat && str_equal(chads[e].name, slot.name);
        });
        if (guy == here.end()) return std::nullopt;
        // The search may put an info examiner in two slots at once: the later one goes free.
        if (state.examiner_busy(state.row_start_[r], slot.length, *guy)) continue;
        state.place(id, r, *guy);
    }
    return state;
}

// Neighbours of a colle lie in one flat array, from neighbour_begin_[id] up to neighbour_begin_[id
// + 1], those of its own week first, up to same_week_end_[id].
void polish_state::link_neighbours() {
    neighbour_begin_.assign(1, 0);
    for (int id = 0; id < static_cast<int>(colles_.size()); ++id) {
        const colle_state& colle = colles_[id];
        for (int other : colles_of_group(colle.grp, colle.week)) {
            if (other != id) neighbours_.push_back(other);
        }
        same_week_end_.push_back(static_cast<int>(neighbours_.size()));
        for (int w : near_weeks_[colle.week]) {
            if (w == colle.week) continue;
            for (int other : colles_of_group(colle.grp, w)) neighbours_.push_back(other);
        }
        neighbour_begin_.push_back(static_cast<int>(neighbours_.size()));
    }
    mirror_.resize(neighbours_.size());
    for (int id = 0; id < static_cast<int>(colles_.size()); ++id) {
        for (int k = neighbour_begin_[id]; k < neighbour_begin_[id + 1]; ++k) {
            const int other = neighbours_[k];
            const auto begin = neighbours_.begin() + neighbour_begin_[other];
            const auto end = neighbours_.begin() + neighbour_begin_[other + 1];
            // Where id sits in the other colle's list, so that a move can be written there without
            // a search. It takes a second pass because the lists must be complete. For two colles
            // linked only to each other, neighbours_ is 1, 0 and mirror_ is 1, 0.
            mirror_[k] = static_cast<int>(std::find(begin, end, id) - neighbours_.begin());
        }
    }
    for (int other : neighbours_) neighbour_length_.push_back(colles_[other].length);
    neighbour_day_.assign(neighbours_.size(), no_day);
    neighbour_hour_.assign(neighbours_.size(), 0);
}

// Flattens the slots of overlapping starts into one array per start, read in the busy test. It
// needs the overlaps and examiner_mat_ filled beforehand.
void polish_state::link_starts(const std::vector<creneau>& edt) {
    nearby_begin_.assign(1, 0);
    for (const start_time& at : starts_) {
        for (int u : at.overlapping) {
            for (int r : starts_[u].rows) {
                nearby_slots_.push_back(nearby_slot{r, starts_[u].hour, edt[r].length});
            }
        }
        nearby_begin_.push_back(static_cast<int>(nearby_slots_.size()));
        for (int mat = 0; mat < n_subjects; ++mat) {
            // One list is added per start and subject, even if empty, so that start * n_subjects +
            // mat finds it.
            std::vector<int>& of_subject = examiners_by_subject_.emplace_back();
            for (int e : at.examiners) {
                if (examiner_mat_[e] == mat) of_subject.push_back(e);
            }
        }
    }
}

void polish_state::seat_among_neighbours(int id) {
    const colle_state& colle = colles_[id];
    // unplace leaves the old day in the colle, so the row decides whether that day still counts.
    const int day = colle.row < 0 ? no_day : colle.day;
    for (int k = neighbour_begin_[id]; k < neighbour_begin_[id + 1]; ++k) {
        neighbour_day_[mirror_[k]] = day;
        neighbour_hour_[mirror_[k]] = colle.hour;
    }
}

// Rebuilds the copies of day, hour and examiner held outside the colles, after colles_ and
// row_colle_ have been replaced as a whole.
void polish_state::refresh_seats() {
    for (int id = 0; id < static_cast<int>(colles_.size()); ++id) seat_among_neighbours(id);
    for (int r = 0; r < static_cast<int>(row_colle_.size()); ++r) {
        row_examiner_[r] = row_colle_[r] < 0 ? -1 : colles_[row_colle_[r]].examiner;
    }
}

// Adds (sign 1) or takes away (sign -1) the colle's pair costs on its neighbours and returns their
// sum for the caller to book. The colle's day and hour must be those of its slot. A skipped
// neighbour sits at no_day, so its pair costs nothing and its skip penalty stays as it is.
int polish_state::spread_penalties(int id, int sign) {
    const colle_state& colle = colles_[id];
    int points = 0;
    for (int k = neighbour_begin_[id]; k < neighbour_begin_[id + 1]; ++k) {
        const int pair = pair_penalty(std::abs(colle.day - neighbour_day_[k]), colle.hour,
                                      neighbour_hour_[k], spacing_);
        cost_[neighbours_[k]] += sign * pair;
        points += pair;
    }
    return points;
}

// The vacated slot counts as free, so a colle can be tried elsewhere before it is taken out. The
// preferred slot wins if it is at this start and usable, else the first usable one; -1 means none.
int polish_state::free_row(int start, int length, int vacated, int prefer) const {
    auto usable = [&](int r) {
        return row_length_[r] == length && (row_colle_[r] < 0 || r == vacated);
    };
    if (prefer >= 0 && row_start_[prefer] == start && usable(prefer)) return prefer;
    for (int r : starts_[start].rows) {
        if (usable(r)) return r;
    }
    return -1;
}

void polish_state::mark_busy_examiners(int start, int length, int vacated_a, int vacated_b) const {
    // A mark counts only if it equals the current stamp, so raising the stamp clears the marks
    // without touching them. When the stamp wraps to 0, old marks could match again, hence the
    // full reset. The marks hold until the next call.
    if (++busy_stamp_ == 0) {
        std::fill(busy_mark_.begin(), busy_mark_.end(), 0);
        busy_stamp_ = 1;
    }
    const int hour = starts_[start].hour;
    const unsigned stamp = busy_stamp_;
    unsigned* const marks = busy_mark_.data();
    for (int k = nearby_begin_[start]; k < nearby_begin_[start + 1]; ++k) {
        const nearby_slot& slot = nearby_slots_[k];
        const int examiner = row_examiner_[slot.row];
        // Examiners of the vacated slots are treated as already gone, so a colle being moved does
        // not block its own examiner.
        if (examiner < 0 || slot.row == vacated_a || slot.row == vacated_b) continue;
        if (spans_overlap(hour, length, slot.hour, slot.length)) marks[examiner] = stamp;
    }
}

bool polish_state::examiner_busy(int start, int length, int examiner) const {
    mark_busy_examiners(start, length, -1, -1);
    return busy_mark_[examiner] == busy_stamp_;
}

// Keeps the preferred examiner if they teach the subject, are available at this start and are not
// busy; otherwise takes the first such examiner in list order, or -1.
int polish_state::free_examiner(int start, topic mat, int length, int vacated_a, int vacated_b,
                                int prefer) const {
    mark_busy_examiners(start, length, vacated_a, vacated_b);
    const std::vector<int>& here = examiners_by_subject_[start * n_subjects + mat];
    auto fits = [&](int e) { return busy_mark_[e] != busy_stamp_; };
    if (prefer >= 0 && std::find(here.begin(), here.end(), prefer) != here.end() && fits(prefer)) {
        return prefer;
    }
    for (int e : here) {
        if (fits(e)) return e;
    }
    return -1;
}

// Expects a skipped colle, an empty slot of its length and an examiner free there: nothing is
// checked here.
void polish_state::place(int id, int row, int examiner) {
    colle_state& colle = colles_[id];
    colle.row = row;
    colle.examiner = examiner;
    colle.start = row_start_[row];
    colle.day = starts_[colle.start].day;
    colle.hour = starts_[colle.start].hour;
    row_colle_[row] = id;
    row_examiner_[row] = examiner;
    seat_among_neighbours(id);
    cost_[id] = spread_penalties(id, 1);
    // Both colles of a pair carry its cost, but the total gets it once: a pair worth 5 adds 5 to
    // each cost_ and 5 to penalties_. Summing cost_ would count it twice.
    penalties_ += cost_[id];
    --skipped_;
}

void polish_state::unplace(int id) {
    colle_state& colle = colles_[id];
    // Comes first, while the neighbours' costs still include this colle at its current day and
    // hour.
    penalties_ -= spread_penalties(id, -1);
    cost_[id] = skip_penalty;
    row_colle_[colle.row] = -1;
    row_examiner_[colle.row] = -1;
    colle.row = -1;
    colle.examiner = -1;
    colle.start = -1;
    // Must follow the reset of the row, which is what makes the neighbours see no_day.
    seat_among_neighbours(id);
    ++skipped_;
}

// Slots and examiners are matched by index, so both vectors must be in the order given to build.
void polish_state::write_to(std::vector<creneau>& edt, const std::vector<colleur>& chads) const {
    for (int r = 0; r < static_cast<int>(edt.size()); ++r) {
        const int id = row_colle_[r];
        if (id < 0) {
            remove_colle(edt.data(), r);
        } else {
            add_colle(edt.data(), chads.data(), colles_[id].grp, r, colles_[id].examiner);
        }
    }
}

void polish_state::restore(const placement& saved) {
    colles_ = saved.colles;
    row_colle_ = saved.row_colle;
    cost_ = saved.cost;
    penalties_ = saved.penalties;
    skipped_ = saved.skipped;
    // Must come last, since it reads the colles and rows just copied. Without it, the next place
    // or unplace would price pairs by the days of the abandoned placement.
    refresh_seats();
}
