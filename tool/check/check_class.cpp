// rota_tool check --class: every rule of the class file, proved on the
// timetable read over it. Each pass walks the year's slots once, or each
// group's or examiner's colles once, so that a check stays near-linear in the
// lines.
#include "check/check_class.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>

#include "model/wording.h"
#include "util/dates.h"

// The words are fixed whatever the class's language, unlike cause_text, which words the same cause
// in that language. A value outside the three cases falls through to "unknown".
const char* skip_cause_name(skip_cause cause) {
    switch (cause) {
        case skip_cause::calendar:
            return "calendar";
        case skip_cause::too_few:
            return "too_few_slots_or_examiners";
        case skip_cause::search:
            return "search";
    }
    return "unknown";
}

namespace {

// What the checks share: the class, the timetable and the words.
struct class_view {
    // The model, the year and the timetable are held by reference, so each must outlive the view
    // and everything that keeps the view, such as week_room and cadence_check.
    const class_model& c;
    const class_year& year;
    const class_timetable& t;
    wording say;
    int weeks;

    // Slots and colles run in parallel: one index names both a slot and the colle held in it, and
    // the passes below hand such indexes around instead of copies.
    const dated_slot& slot(size_t i) const { return t.slots[i]; }
    const class_colle& colle(size_t i) const { return t.colles[i]; }
    // Groups count from 1, and 0 or less stands for a slot without a group. Tables sized by the
    // class's groups are indexed by group - 1, so they take a colle after this test; the overlap
    // and busy passes need no such table and accept a number beyond the class.
    bool in_class(const class_colle& colle) const {
        return colle.group >= 1 && colle.group <= c.groups;
    }
    // Nothing is checked here: a negative number would turn into a huge index through the cast, so
    // callers first test that the colle has a subject, and likewise an examiner.
    const class_subject& subject(int s) const { return c.subjects[static_cast<size_t>(s)]; }
    const class_examiner& examiner(int e) const { return c.examiners[static_cast<size_t>(e)]; }
    std::string place(const source_place& where) const {
        // A line of 0 or less means that no line is known; the file name then stands alone,
        // without ":0".
        return where.line > 0 ? where.file + ":" + std::to_string(where.line) : where.file;
    }
    // The place of one key of an examiner, or of the examiner when it has none.
    std::string place(const source_place& key, const class_examiner& who) const {
        return place(key.line > 0 ? key : who.place);
    }
};

// The end is exclusive: a slot at 14 h that lasts 2 hours ends at 16, and another may start at 16
// without overlapping it.
int end_hour(const dated_slot& slot) { return slot.start.hour + slot.hours; }

// The slots of the timetable from `first` to `last`, in time order.
struct slot_run {
    // Just enough of an iterator for a range-for. It yields the index itself, so a slot_run can be
    // passed wherever a list of slot indexes is.
    struct iterator {
        size_t slot;
        size_t operator*() const { return slot; }
        iterator& operator++() {
            ++slot;
            return *this;
        }
        bool operator!=(const iterator& other) const { return slot != other.slot; }
    };
    size_t first;
    // One past the last slot of the run, so that first == last is an empty run.
    size_t last;
    iterator begin() const { return {first}; }
    iterator end() const { return {last}; }
};

// Every slot of the timetable.
slot_run all_slots(const class_view& v) { return {0, v.t.slots.size()}; }

// Every group or examiner: the whole check's owners.
bool any_owner(int) { return true; }

// Walks the colles of each owner (a group or an examiner) among the slots
// `indices`, whole days in time order, and reports one that starts before
// the latest end of the owner's day.
template <class Indices, class OwnerOf, class Report>
void find_overlaps(const class_view& v, const Indices& indices, OwnerOf owner_of, Report report) {
    // The colle that ends latest so far on the owner's current day. A single record per owner is
    // enough because the slots come in time order: once a later day begins, the earlier one cannot
    // overlap anything more.
    struct latest {
        std::tuple<int, int, int> day;
        int end;
        size_t colle;
    };
    std::map<int, latest> by_owner;
    for (size_t i : indices) {
        const int owner = owner_of(v.colle(i));
        // A negative owner tells the walk to pass over the colle, either because it has no owner
        // or because the caller does not want that owner.
        if (owner < 0) continue;
        const date start = v.slot(i).start;
        const auto [it, added] = by_owner.try_emplace(owner, latest{day_key(start), 0, i});
        latest& last = it->second;
        // With 14-16 h held, a colle at 15 h is reported against it and one at 16 h is not. A
        // record just added is the colle itself and must not be compared with itself.
        if (!added && last.day == day_key(start) && start.hour < last.end) report(i, last.colle);
        // The record keeps the latest end, not the latest colle. After 14-17 h and 15-16 h it
        // still holds the first, so a third colle at 16 h is rightly reported against 14-17 h;
        // replacing it each time would miss that overlap.
        if (added || last.day != day_key(start) || end_hour(v.slot(i)) > last.end) {
            last = latest{day_key(start), end_hour(v.slot(i)), i};
        }
    }
}

template <class Indices, class Wanted>
void find_examiner_overlaps(const class_view& v, const Indices& indices, Wanted wanted,
                            std::vector<conflict>& out) {
    find_overlaps(
        v, indices,
        [&](const class_colle& colle) { return wanted(colle.examiner) ? colle.examiner : -1; },
        [&](size_t later, size_t earlier) {
            // Two slots that start together and two that merely overlap are the same kind of
            // conflict; the start hour chooses the wording alone.
            const bool same_start = v.slot(later).start.hour == v.slot(earlier).start.hour;
            out.push_back(
                {v.colle(later).line, conflict_kind::examiner_twice,
                 v.say("examiner \"", "l'examinateur \"") +
                     v.examiner(v.colle(later).examiner).name +
                     (same_start ? v.say("\" is in two slots at ", "\" est dans deux créneaux ")
                                 : v.say("\" is in two slots at once at ",
                                         "\" est dans deux créneaux à la fois ")) +
                     v.say.start(v.slot(later).start) +
                     v.say(": also on line ", " : aussi ligne ") +
                     std::to_string(v.colle(earlier).line),
                 v.colle(earlier).line});
        });
}

template <class Indices, class Wanted>
void find_group_overlaps(const class_view& v, const Indices& indices, Wanted wanted,
                         std::vector<conflict>& out) {
    find_overlaps(
        v, indices,
        [&](const class_colle& colle) {
            // Group 0 has to become -1 here: find_overlaps would take 0 for an owner and report
            // two empty slots at the same hour as a clash.
            return colle.group > 0 && wanted(colle.group) ? colle.group : -1;
        },
        [&](size_t later, size_t earlier) {
            out.push_back(
                {v.colle(later).line, conflict_kind::group_overlap,
                 v.say("group ", "le groupe ") + std::to_string(v.colle(later).group) +
                     v.say(" is in two slots at once: ", " est dans deux créneaux à la fois : ") +
                     v.say.start(v.slot(later).start) +
                     v.say(" here and on line ", " ici et ligne ") +
                     std::to_string(v.colle(earlier).line),
                 v.colle(earlier).line});
        });
}

bool names_group(const busy_time& busy, int group) {
    // An empty list of groups means that the busy time holds for any group.
    return busy.groups.empty() ||
           std::find(busy.groups.begin(), busy.groups.end(), group) != busy.groups.end();
}

// A slot is busy when it overlaps the hours from `from` to `to`.
bool is_busy(const busy_time& busy, const class_view& v, size_t i) {
    const dated_slot& slot = v.slot(i);
    // Slots count weeks from 0, busy times from 1, and the bounds first_week and last_week are
    // both included.
    const int week = slot.week + 1;
    // Both spans exclude their end. For a busy time from 16 to 18, a slot of 14-16 h is free since
    // 16 < 16 fails, while one of 15-17 h is busy since 15 < 18 and 16 < 17.
    return weekday(slot.start) == busy.weekday && week >= busy.first_week &&
           week <= busy.last_week && slot.start.hour < busy.to && busy.from < end_hour(slot) &&
           names_group(busy, v.colle(i).group);
}

template <class Indices>
void find_busy_groups(const class_view& v, const Indices& indices, std::vector<conflict>& out) {
    for (size_t i : indices) {
        if (v.colle(i).group <= 0) continue;
        // The loop goes on after a match, so a colle that falls in two busy times gives two
        // conflicts, each naming its own place in the class file.
        for (const busy_time& busy : v.c.busy) {
            if (!is_busy(busy, v, i)) continue;
            out.push_back({v.colle(i).line, conflict_kind::busy_group,
                           v.say("group ", "le groupe ") + std::to_string(v.colle(i).group) +
                               v.say(" is busy at ", " est pris ") + v.say.start(v.slot(i).start) +
                               (busy.why.empty() ? "" : " (" + busy.why + ")") +
                               v.say(", as ", ", d'après ") + v.place(busy.place) +
                               v.say(" says", ""),
                           0});
        }
    }
}

template <class Indices>
void find_absences(const class_view& v, const Indices& indices, std::vector<conflict>& out) {
    for (size_t i : indices) {
        if (v.colle(i).examiner < 0) continue;
        const class_examiner& who = v.examiner(v.colle(i).examiner);
        const civil_day day = civil_day_of(v.slot(i).start);
        for (const day_range& range : who.absent) {
            // Both ends of an absence are included: an examiner absent from the 3rd to the 5th is
            // still absent on the 5th.
            if (day < range.first || range.last < day) continue;
            out.push_back({v.colle(i).line, conflict_kind::absent_examiner,
                           v.say("examiner \"", "l'examinateur \"") + who.name +
                               v.say("\" is absent on ", "\" est absent le ") +
                               v.say.start(v.slot(i).start) + v.say(", as ", ", d'après ") +
                               v.place(who.absent_place, who) + v.say(" says", ""),
                           0});
            // One conflict per colle, even when two absence ranges cover the same day.
            break;
        }
    }
}

// Among the slots `indices`, whole weeks in time order.
template <class Indices, class Wanted>
void find_weekly_limits(const class_view& v, const Indices& indices, Wanted wanted,
                        std::vector<conflict>& out) {
    // The count runs along with the walk, which is why whole weeks must be passed in: a week cut
    // short would be counted too low. Time order makes the later colles the ones at fault.
    std::map<std::pair<int, int>, int> colles_of;  // (examiner, week) -> colles so far
    for (size_t i : indices) {
        const int e = v.colle(i).examiner;
        // An examiner without a weekly limit leaves here, before the optional is read.
        if (e < 0 || !wanted(e) || !v.examiner(e).most_per_week) continue;
        const int limit = *v.examiner(e).most_per_week;
        const int n = ++colles_of[{e, v.slot(i).week}];
        // Each colle past the limit is reported with the count reached. With a limit of 2 and four
        // colles in the week, the third is reported with 3 and the fourth with 4.
        if (n <= limit) continue;
        out.push_back({v.colle(i).line, conflict_kind::over_weekly_limit,
                       v.say("examiner \"", "l'examinateur \"") + v.examiner(e).name +
                           v.say("\" has ", "\" a ") + std::to_string(n) +
                           v.say(" colles in week ", " colles en semaine ") +
                           std::to_string(v.slot(i).week + 1) +
                           v.say(", more than the ", ", plus que les ") + std::to_string(limit) +
                           v.say(" of ", " de ") +
                           v.place(v.examiner(e).most_per_week_place, v.examiner(e)),
                       0});
    }
}

// A colle lasts its subject's hours: a slot of another length cannot hold it,
// however its line writes the length.
template <class Indices>
void find_subject_lengths(const class_view& v, const Indices& indices, std::vector<conflict>& out) {
    for (size_t i : indices) {
        const class_colle& colle = v.colle(i);
        // A slot without group holds no colle, so its length does not matter; without a subject
        // there is no length to compare with.
        if (colle.group <= 0 || colle.subject < 0) continue;
        const class_subject& subject = v.subject(colle.subject);
        if (subject.hours == v.slot(i).hours) continue;
        out.push_back({colle.line, conflict_kind::wrong_length,
                       subject.name + v.say(" colles last ", " : les colles durent ") +
                           std::to_string(subject.hours) +
                           v.say(" h, but the slot at ", " h, mais le créneau du ") +
                           v.say.start(v.slot(i).start) + v.say(" lasts ", " dure ") +
                           std::to_string(v.slot(i).hours) + " h",
                       0});
    }
}

// The colles of every group and subject, in time order: [subject][group - 1].
using colles_by_group = std::vector<std::vector<std::vector<size_t>>>;

// Indexes are appended in slot order, so each list is in time order, which check_group and
// find_repeated_examiner depend on. Colles outside the class or without subject have no cell in
// the table and are left out.
colles_by_group group_colles(const class_view& v) {
    colles_by_group by(v.c.subjects.size(),
                       std::vector<std::vector<size_t>>(static_cast<size_t>(v.c.groups)));
    for (size_t i = 0; i < v.t.slots.size(); ++i) {
        const class_colle& colle = v.colle(i);
        if (!v.in_class(colle) || colle.subject < 0) continue;
        by[static_cast<size_t>(colle.subject)][static_cast<size_t>(colle.group - 1)].push_back(i);
    }
    return by;
}

// How many of a group's colles of a subject each week holds.
std::vector<int> per_week(const class_view& v, const std::vector<size_t>& colles) {
    // One entry per week of the year, zeros included, since misfit must also see the weeks that
    // hold nothing.
    std::vector<int> count(static_cast<size_t>(v.weeks), 0);
    for (size_t i : colles) ++count[static_cast<size_t>(v.slot(i).week)];
    return count;
}

// How far a group's weeks stand from a phase: colles missing, out of place or extra.
int misfit(const cadence& when, int phase, const std::vector<int>& count) {
    // A due week should hold one colle and another week none. With weeks 0 and 2 due out of four
    // and counts of 1, 1, 0 and 2, the misfit is 0 + 1 + 1 + 2 = 4.
    int n = 0;
    for (size_t w = 0; w < count.size(); ++w) {
        const bool due = is_due(when, phase, static_cast<int>(w));
        n += due ? std::abs(count[w] - 1) : count[w];
    }
    return n;
}

// The phase that fits the group's colles best, the staggered one on a tie.
int best_phase(const cadence& when, int staggered, const std::vector<int>& count) {
    // The search starts from the staggered phase and gives it up only for a strictly smaller
    // misfit, so a tie leaves it in place. Among other phases that are equally good, the lowest
    // wins.
    int best = staggered;
    int best_misfit = misfit(when, best, count);
    for (int p = 0; p < when.every; ++p) {
        const int m = misfit(when, p, count);
        if (m < best_misfit) {
            best = p;
            best_misfit = m;
        }
    }
    return best;
}

// A group's phase in a subject as checked: of a free phase, the one that its
// colles fit best.
int checked_phase(const class_view& v, size_t s, int g, const std::vector<size_t>& colles) {
    const cadence& when = v.c.subjects[s].when;
    const int phase = v.year.phases[s][static_cast<size_t>(g - 1)];
    // A phase that the class fixes is kept even when the colles fit another better; the gap then
    // shows as deviations and skipped colles. A group marked no_phase keeps that mark rather than
    // being fitted to a cadence.
    if (when.phase != phase_kind::free || phase == no_phase) return phase;
    return best_phase(when, phase, per_week(v, colles));
}

phase_table checked_phases(const class_view& v, const colles_by_group& by) {
    // A copy, so that the year keeps its own phases; just the free ones may differ in the result.
    phase_table phases = v.year.phases;
    for (size_t s = 0; s < v.c.subjects.size(); ++s) {
        for (int g = 1; g <= v.c.groups; ++g) {
            phases[s][static_cast<size_t>(g - 1)] =
                checked_phase(v, s, g, by[s][static_cast<size_t>(g - 1)]);
        }
    }
    return phases;
}

// Room for a subject's colles in a week: at each start, as many as it has
// slots of the subject's length and examiners free there, within each
// examiner's weekly limit.
class week_room {
  public:
    // Keeps the numbers of the examiners declared for the subject, so that room need not go
    // through the others at each start. The view is kept by reference and must outlive this
    // object.
    week_room(const class_view& v, int subject) : v_(v), subject_(subject) {
        for (size_t e = 0; e < v.c.examiners.size(); ++e) {
            if (v.c.examiners[e].subject == subject) examiners_.push_back(static_cast<int>(e));
        }
    }

    // The room that the template week gives week `w`, the calendar's days
    // off ignored: every slot, but an examiner's own slot on its days and in
    // its weeks alone.
    int in_template(int w) const {
        // The week is rebuilt from its Monday and the class's weekly slots, not from the
        // timetable's slots. That is what lets a day off show up: its slots count here and are
        // absent from in_week.
        const civil_day monday = v_.year.mondays[static_cast<size_t>(w)];
        std::vector<dated_slot> week;
        for (size_t i = 0; i < v_.c.slots.size(); ++i) {
            const class_slot& s = v_.c.slots[i];
            const civil_day day = day_in_week(monday, s.weekday);
            if (slot_open(s, w, day))
                week.push_back({w, static_cast<int>(i), date_of(day, s.hour), s.hours});
        }
        // Absences are left out of the template's room: it is the yardstick for the calendar
        // alone.
        return room(week, false);
    }

    // The room of week `w` of the year, with the examiners' absences or
    // without them. The year's slots are in time order: a week's are found
    // by bisection.
    int in_week(int w, bool with_absences) const {
        const auto week_of = [](const dated_slot& slot) { return slot.week; };
        // The projection compares each slot's week number with `w`. A week that holds no slot
        // gives an empty range and so a room of 0.
        const auto first = std::ranges::lower_bound(v_.t.slots, w, {}, week_of);
        const auto last = std::ranges::upper_bound(v_.t.slots, w, {}, week_of);
        return room(std::vector<dated_slot>(first, last), with_absences);
    }

  private:
    // Takes the smaller of two bounds: what the starts can hold, and what the examiners can give
    // in the week. No assignment of examiners to slots is built.
    int room(const std::vector<dated_slot>& week, bool with_absences) const {
        std::map<std::pair<int, int>, std::vector<const dated_slot*>> at_start;  // (weekday, hour)
        const int hours = v_.subject(subject_).hours;
        for (const dated_slot& slot : week) {
            // A colle lasts exactly its subject's hours, so a slot of another length offers it no
            // room.
            if (slot.hours != hours) continue;
            const class_slot& s = v_.c.slots[static_cast<size_t>(slot.slot)];
            // The map keeps pointers into `week`, which stays unchanged for as long as the map
            // lives.
            at_start[{s.weekday, s.hour}].push_back(&slot);
        }
        int total = 0;
        // For each examiner, the number of starts at which they could take a colle; their weekly
        // limit is applied to it below.
        std::vector<int> starts_of(examiners_.size(), 0);
        for (const auto& [at, slots] : at_start) {
            int free = 0;
            for (size_t k = 0; k < examiners_.size(); ++k) {
                if (!can_take_one(examiners_[k], slots, with_absences)) continue;
                ++free;
                ++starts_of[k];
            }
            // An examiner holds one colle at a time, so each start gives the lesser of its slots
            // and its free examiners: 3 slots and 2 examiners make 2.
            total += std::min(slots_taken_at(slots), free);
        }
        int by_examiners = 0;
        for (size_t k = 0; k < examiners_.size(); ++k) {
            const auto& limit = v_.examiner(examiners_[k]).most_per_week;
            // Take two starts with 2 slots each and two examiners free at both: the starts allow
            // 4. If one examiner is limited to 1 a week, the examiners give 1 + 2 = 3, and the
            // room is 3.
            by_examiners += limit ? std::min(*limit, starts_of[k]) : starts_of[k];
        }
        return std::min(total, by_examiners);
    }

    // The slots of one start that an examiner of the subject takes.
    int slots_taken_at(const std::vector<const dated_slot*>& slots) const {
        // Absences are not looked at here: they lower the number of free examiners, and the
        // smaller figure decides for the start.
        return static_cast<int>(std::count_if(slots.begin(), slots.end(), [&](const dated_slot* d) {
            return std::any_of(examiners_.begin(), examiners_.end(), [&](int e) {
                return takes_slot(v_.c, e, v_.c.slots[static_cast<size_t>(d->slot)]);
            });
        }));
    }

    // Whether the examiner takes one of the slots of a start, on a day when
    // present if `with_absences`.
    bool can_take_one(int examiner, const std::vector<const dated_slot*>& slots,
                      bool with_absences) const {
        const class_examiner& who = v_.examiner(examiner);
        return std::any_of(slots.begin(), slots.end(), [&](const dated_slot* d) {
            // Being the subject's examiner is not enough: takes_slot must also accept this very
            // slot for them.
            if (!takes_slot(v_.c, examiner, v_.c.slots[static_cast<size_t>(d->slot)])) return false;
            if (!with_absences) return true;
            const civil_day day = civil_day_of(d->start);
            return std::none_of(who.absent.begin(), who.absent.end(), [&](const day_range& range) {
                return range.first <= day && day <= range.last;
            });
        });
    }

    const class_view& v_;
    int subject_;
    std::vector<int> examiners_;
};

std::string cause_text(const class_view& v, skip_cause cause, int due, int room) {
    // The figures follow each cause, as in " (6 due, room for 4)". The room shown is the one with
    // absences counted, whichever cause was chosen.
    const std::string figures = " (" + std::to_string(due) +
                                v.say(" due, room for ", " dues, place pour ") +
                                std::to_string(room) + ")";
    switch (cause) {
        case skip_cause::calendar:
            return v.say("the calendar: the week's holidays or closed days took its slots",
                         "le calendrier : les vacances ou jours fériés de la semaine ont pris ses "
                         "créneaux") +
                   figures;
        case skip_cause::too_few:
            return v.say("too few slots or examiners that week",
                         "trop peu de créneaux ou d'examinateurs cette semaine") +
                   figures;
        case skip_cause::search:
            return v.say("the search left it out, though the week had room",
                         "la recherche l'a laissée, la semaine avait de la place") +
                   figures;
    }
    return "";
}

// A subject's room in the weeks, for the causes of its skipped colles, a
// week's worked out when first asked.
class subject_room {
  public:
    // Only the view and the subject are needed: who holds which colle plays no part in the room,
    // so one object serves all groups of the subject.
    subject_room(const class_view& v, int subject) : room_(v, subject) {}

    // A week's room with the examiners' absences, without them, and as the
    // template week gives it.
    struct figures {
        int here = 0;
        int without_absences = 0;
        int in_template = 0;
    };

    // try_emplace tells whether the week is new, and its three figures are worked out that once.
    // The reference stays good when other weeks are added, as a std::map does not move its
    // entries.
    const figures& in_week(int w) {
        auto [known, added] = by_week_.try_emplace(w);
        if (added) {
            known->second = {room_.in_week(w, true), room_.in_week(w, false), room_.in_template(w)};
        }
        return known->second;
    }

  private:
    week_room room_;
    std::map<int, figures> by_week_;
};

// The groups due in a subject, per week.
std::vector<int> due_per_week(const class_view& v, const phase_table& phases, size_t s) {
    std::vector<int> due(static_cast<size_t>(v.weeks), 0);
    for (int g = 1; g <= v.c.groups; ++g) {
        for (int w = 0; w < v.weeks; ++w) {
            // is_due adds 1 or 0, so each week ends up with the number of groups that expect a
            // colle of the subject.
            due[static_cast<size_t>(w)] +=
                is_due(v.c.subjects[s].when, phases[s][static_cast<size_t>(g - 1)], w);
        }
    }
    return due;
}

// The cadence deviations and skipped colles of a group in a subject.
class cadence_check {
  public:
    // Holds references throughout: `phases` is read when a group is checked, not now, and the
    // findings are appended to the caller's two vectors.
    cadence_check(const class_view& v, const phase_table& phases,
                  std::vector<class_deviation>& deviations, std::vector<skipped_colle>& skipped)
        : v_(v), phases_(phases), deviations_(deviations), skipped_(skipped) {}

    // `colles`: the group's colles of the subject in time order; `due`: the
    // groups due in the subject each week.
    void check_group(size_t s, int g, const std::vector<size_t>& colles,
                     const std::vector<int>& due, subject_room& room) {
        // A single cursor crosses the list once over all the weeks. A list out of week order would
        // stall it, and the colles after that point would never be matched.
        size_t next = 0;  // the colles in time order are in week order
        for (int w = 0; w < v_.weeks; ++w) {
            const size_t first = next;
            while (next < colles.size() && v_.slot(colles[next]).week == w) ++next;
            const bool due_here = is_due_for(s, g, w);
            // `due` counts all the groups due that week, not this one alone, since the groups
            // compete for the same room.
            if (due_here && first == next) skip(s, g, w, due[static_cast<size_t>(w)], room);
            // In a due week the first colle is the expected one and any others are extra: three
            // colles give two deviations. In a week that is not due, the first is already a
            // deviation.
            for (size_t k = first + (due_here ? 1 : 0); k < next; ++k) {
                deviate(s, g, w, colles[k], due_here);
            }
        }
    }

  private:
    bool is_due_for(size_t s, int g, int w) const {
        return is_due(v_.c.subjects[s].when, phases_[s][static_cast<size_t>(g - 1)], w);
    }

    void deviate(size_t s, int g, int w, size_t i, bool due) {
        deviations_.push_back(
            {v_.colle(i).line, g, static_cast<int>(s), w, "cadence", deviation_text(s, g, due)});
    }

    std::string deviation_text(size_t s, int g, bool due) const {
        const std::string& name = v_.c.subjects[s].name;
        // The order of the tests matters: a colle in a due week can only be there as a surplus,
        // and of the others, a group without the subject must be told apart from one that merely
        // has an off week.
        if (due) {
            return v_.say("a second ", "une deuxième colle de ") + name +
                   v_.say(" colle in the week; the cadence has one",
                          " dans la semaine ; le rythme en prévoit une");
        }
        if (!takes_subject(v_.c.subjects[s], g)) {
            return name + v_.say(" for a group that does not take it",
                                 " pour un groupe qui n'a pas cette matière");
        }
        return name + v_.say(" in a week where the group has none",
                             " dans une semaine où le groupe n'en a pas");
    }

    // The calendar is the cause when the template week had room for the
    // colles due and the week's days off took it; too few slots or examiners
    // when there was not room even so (absences and weekly limits included).
    void skip(size_t s, int g, int w, int due, subject_room& room) {
        // With 6 due and room for 4, with or without absences, a template room of 8 blames the
        // calendar. Were there room for 6 without absences, the absences would be to blame, and
        // the cause would stay too_few. Since the figures belong to the week, groups skipped in
        // the same subject and week share one cause.
        const auto [here, without_absences, in_template] = room.in_week(w);
        skip_cause cause = skip_cause::too_few;
        if (due <= here) {
            cause = skip_cause::search;
        } else if (due > without_absences && due <= in_template) {
            cause = skip_cause::calendar;
        }
        skipped_.push_back({g, static_cast<int>(s), w, cause, cause_text(v_, cause, due, here)});
    }

    const class_view& v_;
    const phase_table& phases_;
    std::vector<class_deviation>& deviations_;
    std::vector<skipped_colle>& skipped_;
};

// Reads out.phases, which must be filled before the call, and adds to out.deviations and
// out.skipped.
void check_cadences(const class_view& v, const colles_by_group& by, class_check_report& out) {
    cadence_check check(v, out.phases, out.deviations, out.skipped);
    for (size_t s = 0; s < v.c.subjects.size(); ++s) {
        // Worked out once per subject and shared by its groups, as are the rooms, so a week with
        // many skipped colles costs one calculation.
        const std::vector<int> due = due_per_week(v, out.phases, s);
        subject_room room(v, static_cast<int>(s));
        for (int g = 1; g <= v.c.groups; ++g) {
            check.check_group(s, g, by[s][static_cast<size_t>(g - 1)], due, room);
        }
    }
}

// "group 6 meets M. A again after only 1 colle of Maths (line 31); the class
// asks for at most once in 2 colles"
std::string repeat_text(const class_view& v, int group, int examiner, const std::string& subject,
                        size_t back, int earlier_line, int within) {
    const wording& say = v.say;
    return say("group ", "le groupe ") + std::to_string(group) + say(" meets ", " retrouve ") +
           v.examiner(examiner).name + say(" again after only ", " après seulement ") +
           say.count(static_cast<int>(back), "colle", "colles", "colle", "colles") +
           say(" of ", " de ") + subject + say(" (line ", " (ligne ") +
           std::to_string(earlier_line) +
           say("); the class asks for at most once in ",
               ") ; la classe demande au plus une fois sur ") +
           say.count(within, "colle", "colles", "colle", "colles");
}

// The colles of a group in a subject, in time order, that meet an examiner
// again too soon.
void find_repeated_examiner(const class_view& v, size_t s, int g, const std::vector<size_t>& colles,
                            std::vector<class_deviation>& out) {
    // The rule is optional; a class that does not set it gets no deviation of this kind.
    if (!v.c.rules.same_examiner_within) return;
    const int within = *v.c.rules.same_examiner_within;
    for (size_t k = 1; k < colles.size(); ++k) {
        const int e = v.colle(colles[k]).examiner;
        // Distance is counted in colles of the subject, not in weeks. For examiners A, B, A and a
        // rule of 3, the last colle looks back 1 and 2 places and finds A; with a rule of 2 it
        // stops after B. A rule of 1 looks at nothing.
        for (size_t back = 1; back < static_cast<size_t>(within) && back <= k; ++back) {
            // Two colles without examiner would compare equal, hence the test on `e`.
            if (v.colle(colles[k - back]).examiner != e || e < 0) continue;
            out.push_back({v.colle(colles[k]).line, g, static_cast<int>(s), v.slot(colles[k]).week,
                           "same_examiner_within",
                           repeat_text(v, g, e, v.c.subjects[s].name, back,
                                       v.colle(colles[k - back]).line, within)});
            // The nearest earlier meeting is enough: a colle gives at most one deviation of this
            // rule.
            break;
        }
    }
}

void find_repeated_examiners(const class_view& v, const colles_by_group& by,
                             std::vector<class_deviation>& out) {
    for (size_t s = 0; s < by.size(); ++s) {
        for (int g = 1; g <= v.c.groups; ++g) {
            find_repeated_examiner(v, s, g, by[s][static_cast<size_t>(g - 1)], out);
        }
    }
}

// Builds, for each subject, a table of groups by examiners that counts their meetings.
std::vector<examiner_meetings> meetings_of(const class_view& v, const colles_by_group& by) {
    std::vector<examiner_meetings> all;
    for (size_t s = 0; s < by.size(); ++s) {
        examiner_meetings m{static_cast<int>(s), {}, {}};
        std::map<int, size_t> column;
        for (size_t e = 0; e < v.c.examiners.size(); ++e) {
            if (v.c.examiners[e].subject != static_cast<int>(s)) continue;
            // Maps an examiner's number in the class to a column of this subject's table, which
            // holds the subject's own examiners in class order.
            column[static_cast<int>(e)] = m.examiners.size();
            m.examiners.push_back(static_cast<int>(e));
        }
        m.met.assign(static_cast<size_t>(v.c.groups), std::vector<int>(m.examiners.size(), 0));
        for (int g = 1; g <= v.c.groups; ++g) {
            m.takes.push_back(takes_subject(v.c.subjects[s], g));
            for (size_t i : by[s][static_cast<size_t>(g - 1)]) {
                // A colle without examiner, or held by an examiner of another subject, has no
                // column and is not counted.
                const auto found = column.find(v.colle(i).examiner);
                if (found != column.end()) ++m.met[static_cast<size_t>(g - 1)][found->second];
            }
        }
        all.push_back(std::move(m));
    }
    return all;
}

// A week is the widest gap that costs points.
constexpr int widest_costly_gap = 7;

// Puts a group's colles of all subjects together, as a Maths colle next to a Physics one costs
// points too. Those without a subject count as well, unlike in group_colles.
std::vector<group_spacing> spacing_of(const class_view& v) {
    std::vector<std::vector<size_t>> colles(static_cast<size_t>(v.c.groups));
    for (size_t i = 0; i < v.t.slots.size(); ++i) {
        if (v.in_class(v.colle(i))) colles[static_cast<size_t>(v.colle(i).group - 1)].push_back(i);
    }
    std::vector<group_spacing> all;
    for (int g = 1; g <= v.c.groups; ++g) {
        // The score starts at 100 and changes by the points of each pair listed, so the pairs
        // account fully for the difference.
        group_spacing spacing{g, 100, {}};
        const std::vector<size_t>& mine = colles[static_cast<size_t>(g - 1)];
        for (size_t a = 0; a < mine.size(); ++a) {
            const date first = v.slot(mine[a]).start;
            // Each colle is compared with all that follow it within the gap, not just the next
            // one, so three close colles can give three pairs.
            for (size_t b = a + 1; b < mine.size(); ++b) {
                const date second = v.slot(mine[b]).start;
                const int dist = date_dist(first, second);
                // The colles are in time order, so once one lies beyond the gap the following ones
                // do too. This stop keeps the pass from comparing each pair of the year.
                if (dist > widest_costly_gap) break;
                const score_penalty cost =
                    pair_cost(dist, first.hour, second.hour, v.c.rules.spacing());
                if (penalty_points(cost) == 0) continue;
                spacing.score += penalty_points(cost);
                spacing.pairs.push_back({v.colle(mine[a]).line, v.colle(mine[b]).line, cost});
            }
        }
        all.push_back(std::move(spacing));
    }
    return all;
}

}  // namespace

// Runs the passes over one shared view and gathers their results in the report. Conflicts are
// problems of single lines or clashes between them; deviations and skipped colles are measured
// against the phases, which therefore have to be settled in between.
class_check_report check_class_timetable(const class_model& c, const class_year& year,
                                         const class_csv& csv) {
    const class_view v{c, year, csv.timetable, wording(c), year.n_weeks()};
    class_check_report report;
    report.class_path = c.place.file;
    report.timetable_path = csv.path;
    report.class_name = c.name;
    report.language = c.language;
    report.groups = c.groups;
    report.weeks = v.weeks;
    report.first_monday = c.calendar.first_monday;
    // The conflicts met while reading the CSV come first, and the passes append to them.
    report.conflicts = csv.conflicts;
    find_examiner_overlaps(v, all_slots(v), any_owner, report.conflicts);
    find_group_overlaps(v, all_slots(v), any_owner, report.conflicts);
    find_busy_groups(v, all_slots(v), report.conflicts);
    find_absences(v, all_slots(v), report.conflicts);
    find_weekly_limits(v, all_slots(v), any_owner, report.conflicts);
    find_subject_lengths(v, all_slots(v), report.conflicts);
    // Stable, so that several conflicts on one line stay in the order of the passes above, those
    // of the reading first.
    std::stable_sort(report.conflicts.begin(), report.conflicts.end(),
                     [](const conflict& a, const conflict& b) { return a.line < b.line; });
    const colles_by_group by = group_colles(v);
    // Has to precede check_cadences, which takes the phases from the report itself.
    report.phases = checked_phases(v, by);
    check_cadences(v, by, report);
    find_repeated_examiners(v, by, report.deviations);
    // Sorted after both kinds of deviation are in, which mixes the cadence and examiner ones by
    // line.
    std::stable_sort(
        report.deviations.begin(), report.deviations.end(),
        [](const class_deviation& a, const class_deviation& b) { return a.line < b.line; });
    report.meetings = meetings_of(v, by);
    report.held.assign(static_cast<size_t>(c.groups), 0);
    for (const std::vector<std::vector<size_t>>& of_subject : by) {
        for (size_t g = 0; g < of_subject.size(); ++g) {
            // Sums a group's colles over the subjects. As `by` leaves out colles without a known
            // subject, these are not counted as held.
            report.held[g] += static_cast<int>(of_subject[g].size());
        }
    }
    report.spacing = spacing_of(v);
    // The names are copied in class order, so the subject and examiner numbers in the report can
    // be turned into names without the class.
    for (const class_subject& s : c.subjects) report.subject_names.push_back(s.name);
    for (const class_examiner& e : c.examiners) report.examiner_names.push_back(e.name);
    return report;
}

class_check_report run_class_check(const class_model& c, const class_year& year,
                                   const std::string& path) {
    return check_class_timetable(c, year, read_class_csv(c, year, path));
}

int class_total_score(const class_check_report& report) {
    int total = 0;
    for (const group_spacing& g : report.spacing) total += g.score;
    // Each skipped colle costs a fixed number of points. Two groups at 95 and 90 with 3 skipped
    // colles give 185 less three times skipped_colle_points.
    return total - skipped_colle_points * static_cast<int>(report.skipped.size());
}

int examiner_breaches(const class_check_report& report) {
    return static_cast<int>(std::count_if(
        report.deviations.begin(), report.deviations.end(),
        [](const class_deviation& d) { return d.rule == "same_examiner_within"; }));
}

// Counts the skipped colles by subject and group, and by group over all subjects. Both tables are
// sized from the report, with zeros for groups that miss nothing.
group_losses missing_by_group(const class_check_report& report) {
    group_losses missing;
    missing.of_subject.assign(report.subject_names.size(),
                              std::vector<int>(static_cast<size_t>(report.groups), 0));
    missing.in_all.assign(static_cast<size_t>(report.groups), 0);
    for (const skipped_colle& s : report.skipped) {
        // An entry whose subject or group does not fit the report is passed over, as it would
        // index outside the tables. The subject is tested for a negative value before the cast.
        if (s.subject < 0 || static_cast<size_t>(s.subject) >= missing.of_subject.size() ||
            s.group < 1 || s.group > report.groups) {
            continue;
        }
        ++missing.of_subject[static_cast<size_t>(s.subject)][static_cast<size_t>(s.group - 1)];
        ++missing.in_all[static_cast<size_t>(s.group - 1)];
    }
    return missing;
}

// The same reckoning as class_total_score for one group: over a report from check_class_timetable,
// these scores add up to the class total.
int group_score_with_missing(const class_check_report& report, const group_spacing& group) {
    const auto skips =
        std::count_if(report.skipped.begin(), report.skipped.end(),
                      [&](const skipped_colle& s) { return s.group == group.group; });
    return group.score - skipped_colle_points * static_cast<int>(skips);
}

// A group counts as taking the subject unless the report says otherwise. A subject or group beyond
// the tables gives true, and so does a negative subject or group 0, which the cast makes huge.
bool takes_in_report(const class_check_report& r, int subject, int group) {
    if (static_cast<size_t>(subject) >= r.meetings.size()) return true;
    const std::vector<bool>& of_subject = r.meetings[static_cast<size_t>(subject)].takes;
    return static_cast<size_t>(group - 1) >= of_subject.size() ||
           of_subject[static_cast<size_t>(group - 1)];
}

// The least and the most colles missed among the groups that take the subject: losses of 0, 2 and
// 1 give {0, 2}. `missing` must come from the same report, as it is indexed without a check.
std::pair<int, int> missing_range(const class_check_report& r, const group_losses& missing,
                                  int subject) {
    // INT_MAX stays in place when no group takes the subject, and the result is then {0, 0}.
    std::pair<int, int> range{INT_MAX, 0};
    for (int g = 1; g <= r.groups; ++g) {
        // A group without the subject misses nothing, and its 0 would wrongly pull the minimum
        // down.
        if (!takes_in_report(r, subject, g)) continue;
        const int n = missing.of_subject[static_cast<size_t>(subject)][static_cast<size_t>(g - 1)];
        range = {std::min(range.first, n), std::max(range.second, n)};
    }
    return range.first == INT_MAX ? std::pair{0, 0} : range;
}

namespace {

// The slots of the day, or of the week, of slot `i`: the year's slots are in
// time order.
template <class Key>
std::pair<size_t, size_t> slots_with_key(const class_timetable& t, size_t i, Key key) {
    // Widens from slot `i` in both directions while the key is the same, and returns a range whose
    // end is excluded. It touches little more than the day or week itself, not the whole year.
    size_t first = i;
    size_t last = i + 1;
    while (first > 0 && key(t.slots[first - 1]) == key(t.slots[i])) --first;
    while (last < t.slots.size() && key(t.slots[last]) == key(t.slots[i])) ++last;
    return {first, last};
}

}  // namespace

struct class_check_around::base {
    // The members are initialised in the order of their declarations, and each needs the earlier
    // ones: the view refers to the copy `t`, `by` reads the view, and `phases` reads both.
    // Reordering the declarations would read members not yet built.
    base(const class_model& model, const class_year& y, const class_timetable& timetable)
        : c(model),
          year(y),
          t(timetable),
          view{c, year, t, wording(c), year.n_weeks()},
          by(group_colles(view)),
          phases(checked_phases(view, by)),
          phases_after(phases) {
        for (size_t s = 0; s < c.subjects.size(); ++s) {
            // Worked out once for the unchanged timetable; due_after corrects a copy of it for
            // each change.
            due.push_back(due_per_week(view, phases, s));
            rooms.emplace_back(view, static_cast<int>(s));
        }
    }

    const class_model& c;
    const class_year& year;
    // A copy, so that the caller may go on changing its own timetable; the class and the year are
    // references and must outlive the object. As the view points at this member, a base must stay
    // where it was built, which the unique_ptr ensures.
    class_timetable t;
    class_view view;  // over t, whose slots the changed timetables share
    colles_by_group by;
    phase_table phases;
    // A working table that findings alters and restores, so two calls on the same object must not
    // run at once.
    phase_table phases_after;           // of a change, while it is judged
    std::vector<std::vector<int>> due;  // [subject][week]
    // They depend on the slots and the examiners, not on who holds which colle, so the weeks
    // already worked out serve for each later change.
    std::vector<subject_room> rooms;    // by subject
};

class_check_around::class_check_around(const class_model& c, const class_year& year,
                                       const class_timetable& timetable)
    : base_(std::make_unique<base>(c, year, timetable)) {}

// Defined here, where base is a complete type, as the unique_ptr needs that to delete it.
class_check_around::~class_check_around() = default;

// Adjusts the base's count for the groups whose phase has moved instead of counting all groups
// again.
std::vector<int> class_check_around::due_after(size_t s,
                                               const std::set<std::pair<size_t, int>>& cadences,
                                               const phase_table& phases) const {
    const base& b = *base_;
    std::vector<int> due = b.due[s];
    const cadence& when = b.c.subjects[s].when;
    for (const auto& [subject, g] : cadences) {
        const int before = b.phases[s][static_cast<size_t>(g - 1)];
        const int after = phases[s][static_cast<size_t>(g - 1)];
        // The set covers several subjects; an entry for another one, or a phase that has not
        // moved, leaves the count alone.
        if (subject != s || before == after) continue;
        for (size_t w = 0; w < due.size(); ++w) {
            const int week = static_cast<int>(w);
            // The difference is -1, 0 or 1. For a group that moves from weeks 0 and 2 to weeks 1
            // and 3, the first two lose one and the last two gain one.
            due[w] += is_due(when, after, week) - is_due(when, before, week);
        }
    }
    return due;
}

// Judges a timetable that differs from the base in the colles of `changed` alone, with the same
// slots, and looks just at what these can affect. Each differing index must be listed once: one
// left out would be judged by its old colle, and one given twice would be counted as two colles.
class_findings class_check_around::findings(const class_timetable& t,
                                            std::span<const size_t> changed) {
    const base& b = *base_;
    const class_view v{b.c, b.year, t, b.view.say, b.view.weeks};
    std::set<int> examiners;
    std::set<int> groups;
    std::set<std::pair<size_t, int>> cadences;  // (subject, group)
    for (size_t i : changed) {
        // Both the old and the new holder count. When a colle passes from group 3 to group 5,
        // group 3 may now miss one and group 5 have one too many.
        for (const class_colle& colle : {b.t.colles[i], t.colles[i]}) {
            if (colle.examiner >= 0) examiners.insert(colle.examiner);
            if (colle.group > 0) groups.insert(colle.group);
            if (v.in_class(colle) && colle.subject >= 0) {
                cadences.insert({static_cast<size_t>(colle.subject), colle.group});
            }
        }
    }
    const auto examiner_wanted = [&](int e) { return examiners.count(e) > 0; };
    const auto group_wanted = [&](int g) { return groups.count(g) > 0; };
    // Sets, so that two changed slots of one day or week give a single range; otherwise its
    // conflicts would be reported twice.
    std::set<std::pair<size_t, size_t>> days;
    std::set<std::pair<size_t, size_t>> weeks;
    for (size_t i : changed) {
        days.insert(slots_with_key(t, i, [](const dated_slot& d) { return day_key(d.start); }));
        weeks.insert(slots_with_key(t, i, [](const dated_slot& d) { return d.week; }));
    }
    class_findings out;
    // Whole days are walked, not just the changed slots, because the other side of an overlap may
    // be a colle that did not move.
    for (const auto& [first, last] : days) {
        find_examiner_overlaps(v, slot_run{first, last}, examiner_wanted, out.conflicts);
        find_group_overlaps(v, slot_run{first, last}, group_wanted, out.conflicts);
    }
    // The weekly count needs the unchanged colles as well, so the whole week is walked.
    for (const auto& [first, last] : weeks) {
        find_weekly_limits(v, slot_run{first, last}, examiner_wanted, out.conflicts);
    }
    // These three rules look at one colle at a time, so the changed slots are enough.
    find_busy_groups(v, changed, out.conflicts);
    find_absences(v, changed, out.conflicts);
    find_subject_lengths(v, changed, out.conflicts);

    // The base's phases, changed for the groups whose colles moved, then set back.
    phase_table& phases = base_->phases_after;
    std::map<std::pair<size_t, int>, std::vector<size_t>> colles_of;
    for (const auto& [s, g] : cadences) {
        std::vector<size_t>& colles = colles_of[{s, g}];
        // The group's colles after the change are those of the base less the changed slots, plus
        // the changed slots that now belong to it in this subject.
        for (size_t i : b.by[s][static_cast<size_t>(g - 1)]) {
            if (std::find(changed.begin(), changed.end(), i) == changed.end()) colles.push_back(i);
        }
        for (size_t i : changed) {
            const class_colle& colle = t.colles[i];
            if (v.in_class(colle) && colle.group == g && colle.subject == static_cast<int>(s)) {
                colles.push_back(i);
            }
        }
        // Slot indexes follow time, so sorting them restores the order that check_group requires
        // after the additions at the end.
        std::sort(colles.begin(), colles.end());
        // A free phase is fitted again, since moving a colle can make another phase the best one.
        phases[s][static_cast<size_t>(g - 1)] = checked_phase(v, s, g, colles);
    }
    cadence_check check(v, phases, out.deviations, out.skipped);
    // A second loop, because due_after compares the phases of all the touched groups: these must
    // be set before the first group is checked.
    for (const auto& [key, colles] : colles_of) {
        const auto [s, g] = key;
        check.check_group(s, g, colles, due_after(s, cadences, phases), base_->rooms[s]);
        find_repeated_examiner(v, s, g, colles, out.deviations);
    }
    // Puts back the base's phases so that the next call starts from the unchanged timetable.
    for (const auto& [s, g] : cadences) {
        phases[s][static_cast<size_t>(g - 1)] = b.phases[s][static_cast<size_t>(g - 1)];
    }
    return out;
}
