// Queries and edits on slots and examiners, the weekly placement, the group
// score, the search driver and the CSV writer.
//
// The search prepares once per run what its attempts only read: the week
// split, every slot's list of free examiners and every slot's day. An attempt
// then works in reused space on a tracking of the slots beside the records,
// scores each group against its last few colles as it places them, and draws
// exactly the random numbers, and tries the examiners in exactly the order,
// that the queries below would.
#include "algorithm.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "output_file.h"

namespace {

class c_rand_source : public random_source {
  public:
    int draw() override { return std::rand(); }
};

// The generator behind glibc's rand(): additive feedback on 31 words, seeded
// as srand seeds it, whose n-th value is x[n] = x[n - 31] + x[n - 3] modulo
// 2^32, each draw being x[n] shifted right by one. Values are made a block at
// a time, so that a draw costs a few instructions where rand() takes a lock
// at every draw, and skipping draws costs nothing. It is only used once it
// has been seen to draw what rand() draws (seed_c_library_rand).
class c_rand_replica final : public random_source {
  public:
    explicit c_rand_replica(unsigned seed) {
        // A seed of 0 is taken as 1; the words are then 16807 times the one
        // before, modulo 2^31 - 1, and 310 values are made and dropped.
        std::uint32_t ring[degree];
        std::int32_t word = static_cast<std::int32_t>(seed == 0 ? 1 : seed);
        ring[0] = static_cast<std::uint32_t>(word);
        for (int i = 1; i < degree; ++i) {
            const long hi = word / 127773;
            const long lo = word % 127773;
            word = static_cast<std::int32_t>(16807 * lo - 2836 * hi);
            if (word < 0) word += 2147483647;
            ring[i] = static_cast<std::uint32_t>(word);
        }
        int front = separation;
        int rear = 0;
        for (int n = 0; n < 10 * degree; ++n) {
            ring[front] += ring[rear];
            if (++front == degree) front = 0;
            if (++rear == degree) rear = 0;
        }
        // The last 31 values, oldest first, where a full block ends.
        for (int j = 0; j < degree; ++j) values_[block + j] = ring[(front + j) % degree];
        next_ = end;
    }

    int draw() override {
        if (next_ == end) refill();
        return static_cast<int>(values_[next_++] >> 1);
    }

    // As many draws as `n`, whose numbers are not wanted.
    void skip(int n) {
        next_ += n;
        while (next_ > end) {
            const int over = next_ - end;
            refill();
            next_ += over;
        }
    }

  private:
    static constexpr int degree = 31;
    static constexpr int separation = 3;
    static constexpr int block = 1023;  // a multiple of three
    static constexpr int end = degree + block;

    // The block's last 31 values go first, as the history of the next block.
    void refill() {
        std::copy(values_ + block, values_ + end, values_);
        // Three values at a time, from the three before them, which ride in
        // registers: through memory, each would wait for the store of the one
        // three before.
        static_assert(separation == 3 && block % 3 == 0);
        std::uint32_t back3 = values_[degree - 3];
        std::uint32_t back2 = values_[degree - 2];
        std::uint32_t back1 = values_[degree - 1];
        for (int n = degree; n < end; n += 3) {
            back3 += values_[n - degree];
            back2 += values_[n + 1 - degree];
            back1 += values_[n + 2 - degree];
            values_[n] = back3;
            values_[n + 1] = back2;
            values_[n + 2] = back1;
        }
        next_ = degree;
    }

    std::uint32_t values_[end] = {};
    int next_;
};

// Draws whose numbers are not wanted.
template <class Rng>
void skip_draws(Rng& rng, int n) {
    if constexpr (std::is_same_v<Rng, c_rand_replica>) {
        rng.skip(n);
    } else {
        for (int i = 0; i < n; ++i) rng.draw();
    }
}

}  // namespace

random_source& c_library_rand() {
    static c_rand_source source;
    return source;
}

std::unique_ptr<random_source> make_rand_replica(unsigned seed) {
    return std::make_unique<c_rand_replica>(seed);
}

std::unique_ptr<random_source> seed_c_library_rand(unsigned seed) {
    std::srand(seed);
    c_rand_replica probe(seed);
    bool alike = true;
    // Past the first blocks of values, so that their making is checked too.
    for (int i = 0; i < 4000 && alike; ++i) alike = probe.draw() == std::rand();
    std::srand(seed);
    if (alike) return std::make_unique<c_rand_replica>(seed);
    return std::make_unique<c_rand_source>();
}

bool is_equal_date(date d1, date d2) {
    return d1.hour == d2.hour && d1.day == d2.day && d1.month == d2.month && d1.year == d2.year;
}

namespace {

// Room of get_colleurs' list: more examiners are kept, after a warning for
// each one beyond.
constexpr int colleur_list_room = 30;

void warn_too_many_colleurs() {
    std::printf("warning : too many colleurs detected for a creneau\n");
}

}  // namespace

std::vector<colleur> get_colleurs(const colleur* cl, int len_cl, date d, int* how_many) {
    std::vector<colleur> free_dudes;
    free_dudes.reserve(colleur_list_room);
    for (int i = 0; i < len_cl; ++i) {
        for (int j = 0; j < cl[i].n_disp; ++j) {
            if (!is_equal_date(cl[i].disp[j], d)) continue;
            if (static_cast<int>(free_dudes.size()) >= colleur_list_room) warn_too_many_colleurs();
            free_dudes.push_back(cl[i]);
            break;
        }
    }
    *how_many = static_cast<int>(free_dudes.size());
    return free_dudes;
}

void swap(int* arr, int i, int j) {
    // No test for i == j, which leaves the entry as it is all the same: the
    // test would be a coin toss for the processor in every permutation.
    const int tmp = arr[i];
    arr[i] = arr[j];
    arr[j] = tmp;
}

namespace {

// generate_random_perm with the remainder by len prepared.
template <class Rng>
void draw_perm(int* arr, int len, const remainder_by& by_len, Rng& rng) {
    for (int i = 0; i < len; ++i) arr[i] = i;
    // The partner is drawn from the whole range, not from i on: this is the
    // order the search has always tried examiners in.
    for (int i = 0; i < len; ++i) {
        swap(arr, i, static_cast<int>(by_len.of(static_cast<std::uint32_t>(rng.draw()))));
    }
}

// Divisors for n = 0 .. last, 0 standing in as 1.
std::vector<remainder_by> divisors_up_to(int last) {
    std::vector<remainder_by> by;
    for (int n = 0; n <= last; ++n) by.emplace_back(static_cast<std::uint32_t>(n > 0 ? n : 1));
    return by;
}

std::vector<remainder_by> divisors_of(const int* values, int n) {
    std::vector<remainder_by> by;
    for (int i = 0; i < n; ++i) by.emplace_back(static_cast<std::uint32_t>(values[i]));
    return by;
}

}  // namespace

void generate_random_perm(int* arr, int len, random_source& rng) {
    if (len > 0) draw_perm(arr, len, remainder_by(static_cast<std::uint32_t>(len)), rng);
}

void print_arr(const int* arr, int len) {
    std::printf("[");
    for (int i = 0; i < len; ++i) std::printf("%d ", arr[i]);
    std::printf("]\n");
}

void add_colle(creneau* edt, const colleur* chads, int grp, int id_edt, int id_chad) {
    creneau& slot = edt[id_edt];
    const colleur& guy = chads[id_chad];
    slot.group = grp;
    slot.namelen = guy.namelen;
    // str_copy's effect, without its byte-by-byte loop.
    std::memcpy(slot.name, guy.name, static_cast<size_t>(guy.namelen));
    slot.name[guy.namelen] = '\0';
    slot.mat = guy.mat;
}

void remove_colle(creneau* edt, int id_edt) {
    creneau& slot = edt[id_edt];
    slot.group = 0;
    std::memcpy(slot.name, "none", 5);
    slot.namelen = 0;
    slot.mat = NOTHING;
}

bool is_overlap(const creneau* edt, int len_edt, int id) {
    const creneau& slot = edt[id];
    for (int k = id + 1; k < len_edt && is_equal_date(edt[k].date, slot.date); ++k) {
        if (str_equal(edt[k].name, slot.name)) return true;
    }
    for (int k = id - 1; k >= 0 && is_equal_date(edt[k].date, slot.date); --k) {
        if (str_equal(edt[k].name, slot.name)) return true;
    }
    return false;
}

bool is_overlap_creneau(const creneau* edt, int len_edt, int id, int grp) {
    const creneau& slot = edt[id];
    for (int k = id + 1; k < len_edt && edt[k].date.hour - slot.date.hour < slot.length &&
                         edt[k].date.day == slot.date.day;
         ++k) {
        if (edt[k].group == grp) return true;
    }
    return false;
}

int free_math_space(const creneau* edt, int len_edt, int id) {
    const creneau& slot = edt[id];
    int howmany = 0;
    auto open_to_maths = [](const creneau& other) {
        return other.mat == NOTHING || other.mat == MATH;
    };
    for (int k = id + 1; k < len_edt && is_equal_date(edt[k].date, slot.date); ++k) {
        howmany += open_to_maths(edt[k]);
    }
    for (int k = id - 1; k >= 0 && is_equal_date(edt[k].date, slot.date); --k) {
        howmany += open_to_maths(edt[k]);
    }
    return howmany;
}

namespace {

bool earlier_start(const date& a, const date& b) {
    return std::tie(a.year, a.month, a.day, a.hour) < std::tie(b.year, b.month, b.day, b.hour);
}

// The distinct starts of the timetable's slots, sorted.
std::vector<date> distinct_starts(const creneau* edt, int len_edt) {
    std::vector<date> starts;
    starts.reserve(static_cast<size_t>(len_edt));
    for (int k = 0; k < len_edt; ++k) starts.push_back(edt[k].date);
    std::sort(starts.begin(), starts.end(), earlier_start);
    starts.erase(std::unique(starts.begin(), starts.end(), is_equal_date), starts.end());
    return starts;
}

// Position of `d` in the sorted starts, or -1.
int start_index(const std::vector<date>& starts, date d) {
    const auto at = std::lower_bound(starts.begin(), starts.end(), d, earlier_start);
    return at != starts.end() && is_equal_date(*at, d) ? static_cast<int>(at - starts.begin()) : -1;
}

// Every (start, examiner) pair where the examiner is free, once, in examiner
// order: get_colleurs too stops at an examiner's first availability at a date.
std::vector<std::pair<int, int>> availabilities(const std::vector<date>& starts,
                                                const colleur* chads, int len_chads) {
    std::vector<std::pair<int, int>> meetings;
    std::vector<int> last_dude(starts.size(), -1);
    for (int e = 0; e < len_chads; ++e) {
        for (int j = 0; j < chads[e].n_disp; ++j) {
            const int s = start_index(starts, chads[e].disp[static_cast<size_t>(j)]);
            if (s < 0 || last_dude[static_cast<size_t>(s)] == e) continue;
            last_dude[static_cast<size_t>(s)] = e;
            meetings.push_back({s, e});
        }
    }
    return meetings;
}

}  // namespace

free_examiners list_free_examiners(const creneau* edt, int len_edt, const colleur* chads,
                                   int len_chads) {
    const std::vector<date> starts = distinct_starts(edt, len_edt);
    const std::vector<std::pair<int, int>> meetings = availabilities(starts, chads, len_chads);
    free_examiners free;
    // Grouped by start, keeping examiner order within each start.
    free.from.assign(starts.size() + 1, 0);
    for (const auto& [s, e] : meetings) ++free.from[static_cast<size_t>(s) + 1];
    for (size_t s = 0; s < starts.size(); ++s) free.from[s + 1] += free.from[s];
    free.dudes.resize(meetings.size());
    std::vector<int> next(free.from.begin(), free.from.end() - 1);
    for (const auto& [s, e] : meetings) {
        free.dudes[static_cast<size_t>(next[static_cast<size_t>(s)]++)] = e;
    }
    std::vector<int> math;
    for (size_t s = 0; s < starts.size(); ++s) {
        const int* dudes = free.dudes.data() + free.from[s];
        const int len = free.from[s + 1] - free.from[s];
        math.push_back(static_cast<int>(
            std::count_if(dudes, dudes + len, [&](int e) { return chads[e].mat == MATH; })));
        for (int m = 0; m < free_examiners::n_topics; ++m) {
            free.subject_from.push_back(static_cast<int>(free.candidate_dude.size()));
            std::copy_if(dudes, dudes + len, std::back_inserter(free.candidate_dude),
                         [&](int e) { return chads[e].mat == m; });
        }
        free.most = std::max(free.most, len);
    }
    free.subject_from.push_back(static_cast<int>(free.candidate_dude.size()));
    for (int k = 0; k < len_edt; ++k) {
        const size_t s = static_cast<size_t>(start_index(starts, edt[k].date));
        free.slot.push_back({free.from[s], free.from[s + 1] - free.from[s], math[s],
                             static_cast<int>(s) * free_examiners::n_topics});
    }
    free.by_length = divisors_up_to(free.most);
    return free;
}

int slot_set::first_in(int from, int to) const {
    if (from >= to) return -1;
    size_t w = static_cast<size_t>(from) / 64;
    std::uint64_t word = words[w] & (~std::uint64_t{0} << (from % 64));
    const size_t last = static_cast<size_t>(to - 1) / 64;
    while (word == 0) {
        if (++w > last) return -1;
        word = words[w];
    }
    const int found = static_cast<int>(w * 64) + std::countr_zero(word);
    return found < to ? found : -1;
}

namespace {

// The text that add_colle writes into a slot for this examiner.
std::string placed_name(const colleur& guy) {
    const size_t len = static_cast<size_t>(std::max(guy.namelen, 0));
    return std::string(guy.name, std::find(guy.name, guy.name + len, '\0'));
}

std::string slot_name(const creneau& slot) {
    return std::string(slot.name, std::find(slot.name, slot.name + creneau_name_room, '\0'));
}

bool is_open_to_maths(topic mat) { return mat == NOTHING || mat == MATH; }

// The slot tests of the phases: maths and rotation (free, one hour), and info
// (group 0, two hours).
bool is_one_hour_free(topic mat, int length) { return mat == NOTHING && length == 1; }
bool is_two_hour_free(int group, int length) { return group == 0 && length == 2; }

std::uint64_t name_bit(int name) { return std::uint64_t{1} << (name % 64); }

// Slot `id` of the tracking now holds group `grp`, subject `mat` and the name
// text numbered `name`, all but which phases may take it.
void track_holder(const search_instance& instance, slot_tracking& slots, int id, int grp, topic mat,
                  int name) {
    const size_t k = static_cast<size_t>(id);
    const size_t r = static_cast<size_t>(instance.run_of[k]);
    slots.open_in_run[r] += is_open_to_maths(mat) - is_open_to_maths(slots.mat_in_slot[k]);
    slots.group_in_slot[k] = grp;
    slots.mat_in_slot[k] = mat;
    slots.name_in_slot[k] = name;
    slots.names_in_run[r] |= name_bit(name);
}

// The same, and which phases may take the slot.
void track_slot(const search_instance& instance, slot_tracking& slots, int id, int grp, topic mat,
                int name) {
    track_holder(instance, slots, id, grp, mat, name);
    const int length = instance.lengths[static_cast<size_t>(id)];
    slots.one_hour_free.put(id, is_one_hour_free(mat, length));
    slots.two_hour_free.put(id, is_two_hour_free(grp, length));
}

// The slots' dates and lengths, their runs of slots next to each other with
// the same start, the name texts as numbers, and the tracking of the
// timetable as it is.
void prepare_slots(search_instance& instance, const creneau* edt, int len_edt, const colleur* chads,
                   int len_chads) {
    instance.len_edt = len_edt;
    instance.chads = chads;
    instance.free = list_free_examiners(edt, len_edt, chads, len_chads);
    for (int k = 0; k < len_edt; ++k) {
        instance.dates.push_back(edt[k].date);
        instance.lengths.push_back(edt[k].length);
        if (k == 0 || !is_equal_date(edt[k - 1].date, edt[k].date)) instance.run_first.push_back(k);
        instance.run_of.push_back(static_cast<int>(instance.run_first.size()) - 1);
    }
    const size_t n_runs = instance.run_first.size();
    instance.run_first.push_back(len_edt);

    std::unordered_map<std::string, int> numbers;
    auto number_of = [&](const std::string& text) {
        return numbers.emplace(text, static_cast<int>(numbers.size())).first->second;
    };
    instance.no_name = number_of("none");
    for (int e = 0; e < len_chads; ++e) {
        instance.name_of_dude.push_back(number_of(placed_name(chads[e])));
    }
    for (int dude : instance.free.candidate_dude) {
        instance.candidate_name.push_back(instance.name_of_dude[static_cast<size_t>(dude)]);
    }
    slot_tracking& slots = instance.slots;
    const size_t n = static_cast<size_t>(len_edt);
    slots.group_in_slot.assign(n, 0);
    slots.mat_in_slot.assign(n, NOTHING);
    slots.name_in_slot.assign(n, instance.no_name);
    slots.names_in_run.assign(n_runs, 0);
    slots.open_in_run.assign(n_runs, 0);
    for (int k = 0; k < len_edt; ++k) {
        const size_t r = static_cast<size_t>(instance.run_of[static_cast<size_t>(k)]);
        ++slots.open_in_run[r];  // as a free slot, which track_slot then changes
        slots.names_in_run[r] |= name_bit(instance.no_name);
    }
    slots.one_hour_free = slot_set(len_edt);
    slots.two_hour_free = slot_set(len_edt);
    for (int k = 0; k < len_edt; ++k) {
        track_slot(instance, slots, k, edt[k].group, edt[k].mat, number_of(slot_name(edt[k])));
    }
}

// What the weekly placement of one group reads and writes. It works on the
// tracking alone: the colles it takes are written into a timetable after.
template <class Rng>
struct placement {
    const search_instance& instance;
    slot_tracking& slots;
    int grp;
    int* perm;        // room for the longest free-examiner list
    int* taken;       // the group's slots, in the order they are taken,
    int* taken_dude;  // and their examiners
    int* n_taken;     // entries of `taken` in use
    int* lost;        // points the group loses to pairs of its colles, or null,
    // and then the days and hours of its colles, score_window places ahead
    // of `taken` (those first places stand for colles long past)
    int* recent_day;
    int* recent_hour;
    int* skip_count;
    Rng& rng;
};

// One week of one group's placement: the slots k .. k + weeklen - 1.
template <class Rng>
struct placement_week {
    const placement<Rng>& run;
    int k;
    int weeklen;
    const remainder_by& by_weeklen;
};

// Walks the week's slots in timetable order from a random start, wrapping,
// while the phase still has its colle to place. `visit` tries slot `id` and
// says whether the colle was placed there; after weeklen + 2 fruitless visits
// the phase gives up. Every phase draws its start, even one that never walks.
// Visits of slots that fail the phase's slot test (not in `open`) do nothing
// but count, so the walk leaps over them.
template <class Rng, class Pending, class Visit, class GiveUp>
void walk_week(const placement_week<Rng>& week, const slot_set& open, Pending still_to_place,
               Visit visit, GiveUp give_up) {
    const int first = week.k;
    const int weeklen = week.weeklen;
    const int never = 2 * weeklen + 2;  // more visits than a walk makes
    if (!still_to_place()) {
        skip_draws(week.run.rng, 1);
        return;
    }
    int r = static_cast<int>(week.by_weeklen.of(static_cast<std::uint32_t>(week.run.rng.draw())));
    for (int halt = 0; still_to_place();) {
        int next = open.first_in(first + r, first + weeklen);
        int skip = next - (first + r);
        if (next < 0) {
            next = open.first_in(first, first + r);
            skip = next < 0 ? never : next - first + weeklen - r;
        }
        // The skipped visits find nothing: the phase gives up at the first one
        // past weeklen.
        if (halt + skip > weeklen + 1) {
            give_up();
            continue;
        }
        halt += skip;
        const bool found = visit(next);
        if (!found && halt > weeklen) give_up();
        ++halt;
        r = next - first + 1;
        if (r == weeklen) r = 0;
    }
}

// The examiner of subject `mat` that trying the examiners free at slot `id`
// one by one, in the random order drawn for the slot, would take: the first
// whose name text number `acceptable` lets through, or -1; none when the
// slot itself will not do. The order is only worked out when two
// of them or more would do; otherwise its numbers are drawn all the same and
// the answer does not depend on them. The warning about a list longer than
// get_colleurs has room for comes as get_colleurs gives it, at every visit.
template <class Rng, class Acceptable>
int pick_examiner(const placement<Rng>& run, int id, topic mat, bool slot_will_do,
                  Acceptable acceptable) {
    const free_examiners& free = run.instance.free;
    const free_examiners::at_slot at = free.slot[static_cast<size_t>(id)];
    // A list that fits, as lists mostly do, enters no loop.
    if (at.len > colleur_list_room) {
        for (int extra = colleur_list_room; extra < at.len; ++extra) warn_too_many_colleurs();
    }
    int suitable = 0;
    int chosen = -1;
    if (slot_will_do && mat >= 0 && mat < free_examiners::n_topics) {
        const size_t bucket = static_cast<size_t>(at.subjects + mat);
        for (int c = free.subject_from[bucket]; c < free.subject_from[bucket + 1]; ++c) {
            const size_t candidate = static_cast<size_t>(c);
            if (acceptable(run.instance.candidate_name[candidate])) {
                ++suitable;
                chosen = free.candidate_dude[candidate];
            }
        }
    }
    if (suitable < 2) {
        skip_draws(run.rng, at.len);
        return chosen;
    }
    draw_perm(run.perm, at.len, free.by_length[static_cast<size_t>(at.len)], run.rng);
    const int* dudes = free.dudes.data() + at.first;
    for (int i = 0; i < at.len; ++i) {
        const int dude = dudes[run.perm[i]];
        if (run.instance.chads[dude].mat == mat &&
            acceptable(run.instance.name_of_dude[static_cast<size_t>(dude)])) {
            return dude;
        }
    }
    return -1;
}

// is_overlap once an examiner whose name text has number `name` is placed in
// slot `id`: another slot with the same start holds the same name text.
template <class Rng>
bool is_busy_then(const placement<Rng>& run, int id, int name) {
    const size_t r = static_cast<size_t>(run.instance.run_of[static_cast<size_t>(id)]);
    // The bits only ever stand for more names than the run holds.
    if ((run.slots.names_in_run[r] & name_bit(name)) == 0) return false;
    for (int k = run.instance.run_first[r]; k < run.instance.run_first[r + 1]; ++k) {
        if (k != id && run.slots.name_in_slot[static_cast<size_t>(k)] == name) return true;
    }
    return false;
}

// is_overlap_creneau on the tracking.
template <class Rng>
bool group_holds_later_in_span(const placement<Rng>& run, int id) {
    const std::vector<date>& dates = run.instance.dates;
    const date d = dates[static_cast<size_t>(id)];
    const int length = run.instance.lengths[static_cast<size_t>(id)];
    for (int k = id + 1;
         k < run.instance.len_edt && dates[static_cast<size_t>(k)].hour - d.hour < length &&
         dates[static_cast<size_t>(k)].day == d.day;
         ++k) {
        if (run.slots.group_in_slot[static_cast<size_t>(k)] == run.grp) return true;
    }
    return false;
}

// No pair further apart than this costs anything.
constexpr int widest_penalised_gap = 7;

// A day far enough before any slot's day.
constexpr int long_past = -(1 << 29);

// The score window of weeks of up to six days, with room to spare.
constexpr int usual_window = 8;

// Places standing for colles long past before each group's first colle.
int recent_padding(int window) { return std::max(window, usual_window); }

// The points lost to the pairs of a colle at `here` with the colles whose
// days and hours are the `n` entries of `day` and `hour`: pair_penalty's sum,
// with the tests on the colle's own hour made once (two colles at 18h are two
// at the same hour), a fixed count of plain sums that the compiler turns into
// vector code.
template <int n>
int window_cost(search_instance::slot_clock here, const int* day, const int* hour) {
    constexpr int same_day = -default_spacing.same_day;
    constexpr int next_week = -default_spacing.same_hour_next_week;
    const int evening =
        here.hour == evening_hour ? -default_spacing.both_evenings_within_4_days : 0;
    int lost = 0;
    for (int i = 0; i < n; ++i) {
        const int dist = std::abs(here.day - day[i]);
        const int same_hour = hour[i] == here.hour;
        lost +=
            same_day * (dist == 0) + same_hour * (next_week * (dist == 7) + evening * (dist <= 4));
    }
    return lost;
}

// Points that the colle in slot `id` costs with the group's colles taken
// before it: only those up to a week away can cost any, and they are among
// the last score_window taken, since the weeks come in day order.
template <class Rng>
int cost_with_earlier(const placement<Rng>& run, int id) {
    const search_instance::slot_clock here = run.instance.clock[static_cast<size_t>(id)];
    const int window = run.instance.score_window;
    // The entries just before the colle's place: the last colles taken, or
    // colles long past. Looking further back than needed changes nothing.
    const int* day = run.recent_day + *run.n_taken + recent_padding(window);
    const int* hour = run.recent_hour + *run.n_taken + recent_padding(window);
    if (window <= usual_window) {
        return window_cost<usual_window>(here, day - usual_window, hour - usual_window);
    }
    int lost = 0;
    for (int i = 1; i <= window; ++i) {
        const int dist = std::min(std::abs(here.day - day[-i]), widest_penalised_gap + 1);
        lost += pair_penalty(dist, here.hour, hour[-i]);
    }
    return lost;
}

// Places the examiner and the group in slot `id` for good.
template <class Rng>
void take_slot(const placement<Rng>& run, int id, int dude) {
    if (run.lost != nullptr) {
        *run.lost += cost_with_earlier(run, id);
        const search_instance::slot_clock here = run.instance.clock[static_cast<size_t>(id)];
        const int at = *run.n_taken + recent_padding(run.instance.score_window);
        run.recent_day[at] = here.day;
        run.recent_hour[at] = here.hour;
    }
    // A group's colle in a subject leaves the slot to no phase.
    track_holder(run.instance, run.slots, id, run.grp, run.instance.chads[dude].mat,
                 run.instance.name_of_dude[static_cast<size_t>(dude)]);
    run.slots.one_hour_free.remove(id);
    run.slots.two_hour_free.remove(id);
    run.taken[*run.n_taken] = id;
    run.taken_dude[*run.n_taken] = dude;
    ++*run.n_taken;
}

// A two-hour info colle, once the counter has passed 5.
template <class Rng>
void place_info(const placement_week<Rng>& week, int& info) {
    const placement<Rng>& run = week.run;
    ++info;
    auto visit = [&](int id) {
        const int dude = pick_examiner(run, id, INFO, !group_holds_later_in_span(run, id),
                                       [](int) { return true; });
        if (dude < 0) return false;
        take_slot(run, id, dude);
        info = 0;
        return true;
    };
    walk_week(
        week, run.slots.two_hour_free, [&] { return info > 5; }, visit,
        [&] {
            ++*run.skip_count;
            info = 0;
        });
}

// A one-hour maths colle, with an examiner not already busy at that start.
// A rejected examiner is not written into the slot and removed again: that
// would leave the free slot as it was.
template <class Rng>
void place_maths(const placement_week<Rng>& week, int& remaining_to_add) {
    const placement<Rng>& run = week.run;
    auto visit = [&](int id) {
        const int dude =
            pick_examiner(run, id, MATH, true, [&](int d) { return !is_busy_then(run, id, d); });
        if (dude < 0) return false;
        take_slot(run, id, dude);
        remaining_to_add = 1;
        return true;
    };
    walk_week(
        week, run.slots.one_hour_free, [&] { return remaining_to_add == 2; }, visit,
        [&] {
            ++*run.skip_count;
            --remaining_to_add;
        });
}

// A one-hour colle in the week's rotation subject, leaving at that start as
// many slots open to maths as there are maths examiners free then: with the
// colle placed, free_math_space would count the open slots less that one.
template <class Rng>
void place_rotation(const placement_week<Rng>& week, topic rotation, int& remaining_to_add) {
    const placement<Rng>& run = week.run;
    auto visit = [&](int id) {
        const size_t r = static_cast<size_t>(run.instance.run_of[static_cast<size_t>(id)]);
        const bool math_room =
            run.slots.open_in_run[r] - 1 >= run.instance.free.slot[static_cast<size_t>(id)].math;
        const int dude = pick_examiner(run, id, rotation, math_room,
                                       [&](int d) { return !is_busy_then(run, id, d); });
        if (dude < 0) return false;
        take_slot(run, id, dude);
        remaining_to_add = 0;
        return true;
    };
    walk_week(
        week, run.slots.one_hour_free, [&] { return remaining_to_add == 1; }, visit,
        [&] {
            ++*run.skip_count;
            --remaining_to_add;
        });
}

// The week loop of add_colles_for_group_MP2I.
template <class Rng>
void place_group(const placement<Rng>& run, const int* weeks_len, const remainder_by* by_week_len,
                 int n_weeks, topic start_rotation, int mth, int inf) {
    topic rotation = start_rotation;
    int math = mth;
    int info = inf;
    int k = 0;
    for (int w = 0; w < n_weeks; ++w) {
        const placement_week<Rng> week{run, k, weeks_len[w], by_week_len[w]};
        int remaining_to_add = 0;
        if (math == 0) {
            math = 3;
        } else {
            ++remaining_to_add;
            --math;
        }
        rotation = rotation == ENGLISH ? PHYSICS : ENGLISH;
        ++remaining_to_add;
        place_info(week, info);
        place_maths(week, remaining_to_add);
        place_rotation(week, rotation, remaining_to_add);
        k += weeks_len[w];
    }
}

// At most one info, one maths and one rotation colle a week.
constexpr int colles_per_week = 3;

}  // namespace

void add_colles_for_group_MP2I(const int* weeks_len, creneau* edt, int len_edt,
                               const colleur* chads, int len_chads, int n_weeks, int grp,
                               topic start_rotation, int mth, int inf, int* skip_count,
                               random_source& rng) {
    search_instance instance{};
    prepare_slots(instance, edt, len_edt, chads, len_chads);
    std::vector<int> perm(static_cast<size_t>(instance.free.most));
    const size_t room = static_cast<size_t>(colles_per_week * std::max(n_weeks, 0));
    std::vector<int> taken(room);
    std::vector<int> taken_dude(room);
    int n_taken = 0;
    const placement<random_source> run{instance,     instance.slots,    grp,        perm.data(),
                                       taken.data(), taken_dude.data(), &n_taken,   nullptr,
                                       nullptr,      nullptr,           skip_count, rng};
    const std::vector<remainder_by> by_week_len = divisors_of(weeks_len, std::max(n_weeks, 0));
    place_group(run, weeks_len, by_week_len.data(), n_weeks, start_rotation, mth, inf);
    for (int i = 0; i < n_taken; ++i) {
        add_colle(edt, chads, grp, taken[static_cast<size_t>(i)],
                  taken_dude[static_cast<size_t>(i)]);
    }
}

int min(int x, int y) { return x < y ? x : y; }
int max(int x, int y) { return x > y ? x : y; }

score_penalty score_pair(date earlier, date later) {
    return pair_cost(date_dist(earlier, later), earlier.hour, later.hour);
}

namespace {

// Score of the group holding the slots ids[0 .. n - 1], in timetable order,
// whose dates date_of gives and whose days counted from a fixed day are
// days[0 .. n - 1], never decreasing. Each slot is paired with the later ones
// up to a week away only.
template <class DateOf>
int score_in_day_order(DateOf date_of, const int* ids, const long long* days, int n) {
    int points = 100;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n && days[j] - days[i] <= widest_penalised_gap; ++j) {
            points -= pair_penalty(static_cast<int>(days[j] - days[i]), date_of(ids[i]).hour,
                                   date_of(ids[j]).hour);
        }
    }
    return points;
}

// The same for slots in any order, with date_dist on every pair.
template <class DateOf>
int score_all_pairs(DateOf date_of, const int* ids, int n) {
    int points = 100;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const date a = date_of(ids[i]);
            const date b = date_of(ids[j]);
            points -= pair_penalty(date_dist(a, b), a.hour, b.hour);
        }
    }
    return points;
}

// Days of the slots `ids` counted from the first one's day, into `days`;
// false when one lies on an earlier day than the one before it. Counting
// from day to day along slots in day order gives date_dist between any two
// of them, so the differences of these counts stand for date_dist.
bool count_days(const creneau* edt, const int* ids, int n, long long* days) {
    for (int i = 0; i < n; ++i) {
        const int step = i == 0 ? 0 : date_dist(edt[ids[i - 1]].date, edt[ids[i]].date);
        if (step < 0) return false;
        days[i] = (i == 0 ? 0 : days[i - 1]) + step;
    }
    return true;
}

}  // namespace

int score(const creneau* edt, int len_edt, int grp) {
    std::vector<int> ids;
    for (int k = 0; k < len_edt; ++k) {
        if (edt[k].group == grp) ids.push_back(k);
    }
    const int n = static_cast<int>(ids.size());
    auto date_of = [&](int k) { return edt[k].date; };
    std::vector<long long> days(ids.size());
    if (!count_days(edt, ids.data(), n, days.data()))
        return score_all_pairs(date_of, ids.data(), n);
    return score_in_day_order(date_of, ids.data(), days.data(), n);
}

namespace {

// Why the split found more weeks than asked for, or fewer.
const char* week_split_reason(bool too_many) {
    if (too_many) {
        return "a week ends wherever two consecutive slots lie two days or more apart, so the "
               "slots of one week must follow each other with no gap of two days or more";
    }
    return "a week goes on while consecutive slots lie at most a day apart, so a week whose "
           "slots reach the day before the next week's first slot (Monday to Sunday) joins that "
           "week; and the last slot always counts in the week of the slot before it, so one "
           "slot a week over two weeks or more gives a week too few";
}

}  // namespace

std::vector<int> split_weeks(const creneau* edt, int len_edt, int n_weeks) {
    std::vector<int> weeks_len;
    if (len_edt == 1) weeks_len.push_back(1);
    int current = 1;
    for (int k = 1; k < len_edt; ++k) {
        const bool last = k == len_edt - 1;
        if (date_dist(edt[k - 1].date, edt[k].date) > 1 || last) {
            weeks_len.push_back(current + (last ? 1 : 0));
            current = 0;
        }
        ++current;
    }
    const int found = static_cast<int>(weeks_len.size());
    if (found != n_weeks) {
        throw week_split_error("the slots cut into " + std::to_string(found) +
                               " week(s), not the " + std::to_string(n_weeks) +
                               " asked for: " + week_split_reason(found > n_weeks));
    }
    return weeks_len;
}

namespace {

// How many of a group's colles placed before one of its colles can lie up to
// a week before it: those of the earlier weeks whose last day is that close
// to the week's first day, at most three a week, and two more of its own week.
int score_window(const std::vector<int>& weeks_len, const std::vector<long long>& days) {
    std::vector<long long> first_day;
    std::vector<long long> last_day;
    int k = 0;
    for (int len : weeks_len) {
        first_day.push_back(days[static_cast<size_t>(k)]);
        last_day.push_back(days[static_cast<size_t>(k + len - 1)]);
        k += len;
    }
    int weeks_back = 0;
    for (size_t w = 0; w < weeks_len.size(); ++w) {
        int close = 0;
        for (size_t v = w; v-- > 0 && last_day[v] >= first_day[w] - widest_penalised_gap;) ++close;
        weeks_back = std::max(weeks_back, close);
    }
    return colles_per_week * weeks_back + colles_per_week - 1;
}

}  // namespace

search_instance prepare_search(const creneau* edt, int len_edt, const colleur* chads, int len_chads,
                               int n_groups, int n_weeks) {
    search_instance instance{};
    instance.n_groups = n_groups;
    instance.n_weeks = n_weeks;
    instance.weeks_len = split_weeks(edt, len_edt, n_weeks);
    instance.by_week_len = divisors_of(instance.weeks_len.data(), n_weeks);
    prepare_slots(instance, edt, len_edt, chads, len_chads);
    std::vector<int> all(static_cast<size_t>(len_edt));
    for (int k = 0; k < len_edt; ++k) all[static_cast<size_t>(k)] = k;
    std::vector<long long> days(static_cast<size_t>(len_edt));
    instance.days_in_order = count_days(edt, all.data(), len_edt, days.data()) &&
                             (len_edt == 0 || days.back() <= std::numeric_limits<int>::max() / 2);
    if (!instance.days_in_order) return instance;
    for (int k = 0; k < len_edt; ++k) {
        instance.clock.push_back(
            {static_cast<int>(days[static_cast<size_t>(k)]), edt[k].date.hour});
    }
    instance.score_window = score_window(instance.weeks_len, days);
    return instance;
}

attempt_state make_attempt_state(const search_instance& instance) {
    attempt_state state;
    const size_t n_groups = static_cast<size_t>(std::max(instance.n_groups, 0));
    state.perm.resize(static_cast<size_t>(instance.free.most));
    state.per_group = colles_per_week * std::max(instance.n_weeks, 0);
    state.taken.resize(n_groups * static_cast<size_t>(state.per_group));
    state.taken_dude.resize(state.taken.size());
    state.scratch.resize(static_cast<size_t>(state.per_group));
    // Colles long past stand before each group's first ones.
    const size_t recent =
        static_cast<size_t>(recent_padding(instance.score_window) + state.per_group);
    state.recent_day.assign(n_groups * recent, long_past);
    state.recent_hour.assign(n_groups * recent, -1);
    state.n_taken.resize(n_groups);
    state.lost.resize(n_groups);
    state.slots = instance.slots;
    state.group_temp.resize(n_groups);
    return state;
}

namespace {

// The score of a group from the slots ids[0 .. n - 1] it took, for a
// timetable whose days are out of order: every pair, in timetable order, as
// score() takes them. The slots are sorted in `scratch`, which has room.
int score_any_order(const search_instance& instance, const int* ids, int n, int* scratch) {
    std::copy(ids, ids + n, scratch);
    std::sort(scratch, scratch + n);
    return score_all_pairs([&](int k) { return instance.dates[static_cast<size_t>(k)]; }, scratch,
                           n);
}

template <class Rng>
void place_groups(const search_instance& instance, Rng& rng, attempt_state& state) {
    state.skipped = 0;
    for (int g = 1; g <= instance.n_groups; ++g) {
        const size_t at = static_cast<size_t>((g - 1) * state.per_group);
        int* n_taken = &state.n_taken[static_cast<size_t>(g - 1)];
        int* lost = &state.lost[static_cast<size_t>(g - 1)];
        const size_t recent =
            static_cast<size_t>(g - 1) *
            static_cast<size_t>(recent_padding(instance.score_window) + state.per_group);
        *n_taken = 0;
        *lost = 0;
        const placement<Rng> run{instance,
                                 state.slots,
                                 g,
                                 state.perm.data(),
                                 state.taken.data() + at,
                                 state.taken_dude.data() + at,
                                 n_taken,
                                 instance.days_in_order ? lost : nullptr,
                                 state.recent_day.data() + recent,
                                 state.recent_hour.data() + recent,
                                 &state.skipped,
                                 rng};
        place_group(run, instance.weeks_len.data(), instance.by_week_len.data(), instance.n_weeks,
                    static_cast<topic>((g - 1) % 2 + 2), (g - 1) % 4, -20);
    }
}

// Calls `f` with the slot and the examiner of every colle of the attempt.
template <class F>
void for_each_colle(const attempt_state& state, F f) {
    for (size_t g = 0; g < state.n_taken.size(); ++g) {
        const size_t at = g * static_cast<size_t>(state.per_group);
        for (size_t i = 0; i < static_cast<size_t>(state.n_taken[g]); ++i) {
            f(static_cast<int>(g) + 1, state.taken[at + i], state.taken_dude[at + i]);
        }
    }
}

}  // namespace

void run_attempt(const search_instance& instance, random_source& rng, attempt_state& state) {
    // The replica of rand() is called directly, not through the interface.
    if (auto* replica = dynamic_cast<c_rand_replica*>(&rng)) {
        place_groups(instance, *replica, state);
    } else {
        place_groups(instance, rng, state);
    }
    for (size_t g = 0; g < state.group_temp.size(); ++g) {
        state.group_temp[g] =
            instance.days_in_order
                ? 100 - state.lost[g]
                : score_any_order(instance,
                                  state.taken.data() + g * static_cast<size_t>(state.per_group),
                                  state.n_taken[g], state.scratch.data());
    }
}

void write_attempt(const search_instance& instance, const attempt_state& state, creneau* edt) {
    for_each_colle(
        state, [&](int grp, int id, int dude) { add_colle(edt, instance.chads, grp, id, dude); });
}

void erase_attempt(const attempt_state& state, creneau* edt) {
    for_each_colle(state, [&](int, int id, int) { remove_colle(edt, id); });
}

void clear_attempt(const search_instance& instance, attempt_state& state) {
    // Every attempt starts from the timetable as prepared; copying that back
    // costs less than undoing the colles one by one.
    state.slots = instance.slots;
    std::fill(state.n_taken.begin(), state.n_taken.end(), 0);
}

namespace {

constexpr int no_score_yet = -900000;

// The best attempt of a search so far.
struct best_attempt {
    int max_score = no_score_yet;
    int screwed_group = 0;
    int global_min = 0;
    int global_skipped = 0;
    std::vector<int> group_stats;
};

void print_progress(int percent, int max_score, int perfect) {
    std::printf("\033[1F\033[2K%d%% Completed (current max is %d/%d)\n", percent, max_score,
                perfect);
}

void print_summary(const best_attempt& best, int n_groups) {
    const int perfect = n_groups * 100;
    if (best.max_score == perfect) {
        std::printf("Interrupting early due to a perfect score achieved\n");
        return;
    }
    std::printf(
        "100%% Completed, best score is %d/%d (without skip penalty) with %d skipped colle(s)\n",
        best.max_score + skip_penalty * best.global_skipped, perfect, best.global_skipped);
    // Group 0 does not exist: when no group ever fell below 100, name the first.
    const int screwed = best.screwed_group == 0 && n_groups > 0 ? 1 : best.screwed_group;
    std::printf("Most screwed group is %d with a score of %d/100\n", screwed, best.global_min);
    std::printf("Stats for all groups are :\n");
    for (int g = 1; g <= static_cast<int>(best.group_stats.size()); ++g) {
        std::printf("Group %d : %d/100\n", g, best.group_stats[g - 1]);
    }
}

}  // namespace

void aux_2(creneau* edt, int len_edt, const colleur* chads, int len_chads, int n_groups,
           int n_weeks, int n_sim, const char* outname, random_source& rng) {
    const time_t start = std::time(nullptr);
    const search_instance instance =
        prepare_search(edt, len_edt, chads, len_chads, n_groups, n_weeks);
    attempt_state state = make_attempt_state(instance);
    const int perfect = n_groups * 100;
    best_attempt best;
    int local_group = 0;
    int a = 0;
    std::printf("Testing %d combinations...\n\n", n_sim);
    for (int k = 0; k < n_sim && best.max_score != perfect; ++k) {
        if (k >= a) {
            print_progress(a * 100 / n_sim, best.max_score, perfect);
            a += n_sim / 100;
        }
        run_attempt(instance, rng, state);
        int local_score = 0;
        int local_min = 100;
        for (int g = 1; g <= n_groups; ++g) {
            const int s = state.group_temp[static_cast<size_t>(g - 1)];
            local_score += s;
            if (s < local_min) {
                local_min = s;
                local_group = g;
            }
        }
        local_score -= skip_penalty * state.skipped;
        if (local_score > best.max_score) {
            best.max_score = local_score;
            best.screwed_group = local_group;
            best.global_min = local_min;
            best.global_skipped = state.skipped;
            best.group_stats = state.group_temp;
            write_attempt(instance, state, edt);
            write_to_file(outname, edt, len_edt);
            erase_attempt(state, edt);
        }
        clear_attempt(instance, state);
    }
    // Every slot as clearing all of them after each attempt leaves it.
    for (int r = 0; r < len_edt; ++r) remove_colle(edt, r);
    std::printf("\033[1F\033[2K");
    print_summary(best, n_groups);
    std::printf("Took %ds to found\n", static_cast<int>(std::time(nullptr) - start));
}

const char* subject_word(topic mat) {
    switch (mat) {
        case NOTHING:
            return "_";
        case MATH:
            return "Maths";
        case PHYSICS:
            return "Physique";
        case ENGLISH:
            return "Anglais";
        case FRENCH:
            return "Fran\xC3\xA7"
                   "ais";
        case INFO:
            return "Info";
    }
    return "Unknown";
}

std::string csv_field(const std::string& field, char separator) {
    const char quoted_for[] = {separator, '"', '\r', '\n', '\0'};
    if (field.find_first_of(quoted_for) == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string timetable_csv_text(const creneau* edt, int len_edt) {
    std::string csv = "hour,day,month,year,length,group,colleur,matiere\n";
    for (int i = 0; i < len_edt; ++i) {
        const creneau& slot = edt[i];
        for (int number : {slot.date.hour, slot.date.day, slot.date.month, slot.date.year,
                           slot.length, slot.group}) {
            csv += std::to_string(number);
            csv += ',';
        }
        csv += csv_field(slot.name);
        csv += ',';
        csv += subject_word(slot.mat);
        csv += '\n';
    }
    return csv;
}

void write_to_file(const char* filename, const creneau* edt, int len_edt) {
    replace_file_content(filename, timetable_csv_text(edt, len_edt));
}

// ---------------------------------------------------------------------------
// Beside the search: the week-boundary lookups, the week-closing rule and the
// spacing heuristic. They only read the timetable, which they expect sorted.
// ---------------------------------------------------------------------------

int get_date_index(const creneau* edt, int len_creneau, date d) {
    for (int i = 0; i < len_creneau; ++i) {
        if (date_dist(d, edt[i].date) >= 0) return i;
    }
    return -1;
}

namespace {

// Room a list of one day's slots starts with; it doubles whenever it is full.
constexpr int day_list_room = 8;

void append_index(array& list, int index) {
    if (list.len == list.memlen) {
        list.memlen *= 2;
        list.a.resize(static_cast<size_t>(list.memlen));
    }
    list.a[static_cast<size_t>(list.len++)] = index;
}

}  // namespace

array get_all_date_index(const creneau* edt, int len_edt, date d) {
    array list{std::vector<int>(day_list_room), 0, day_list_room};
    for (int i = 0; i < len_edt; ++i) {
        const int x = date_dist(d, edt[i].date);
        if (x == 0) append_index(list, i);
        if (x > 0) break;
    }
    return list;
}

int get_next_friday(const creneau* edt, int len_creneau, date d) {
    for (int i = 0; i < len_creneau; ++i) {
        const int x = date_dist(d, edt[i].date);
        if (x < 0) continue;
        // The run of days ends at the last slot or before a gap of two days or more.
        if (i == len_creneau - 1 || date_dist(d, edt[i + 1].date) - x >= 2) return i;
    }
    return -1;
}

int get_fst_offset(const creneau* edt, date d) { return date_dist(edt[0].date, d); }

bool is_week_closing(const creneau* edt, int i) {
    auto on_day_4 = [edt](int k) { return get_fst_offset(edt, edt[k].date) % 7 == 4; };
    return i == 0 || (on_day_4(i) && !on_day_4(i + 1));
}

namespace {

// Room the heuristic's list of collected slots starts with; a window holding
// more of the group's slots makes it grow.
constexpr int scratch_room = 16;

// Fills `temp` with copies of the group's slots in the `n_weeks` weeks that
// end at end_id - 1, latest first; slot 0 is never among them.
void collect_group_slots(const creneau* edt, int end_id, int grp, int n_weeks,
                         std::vector<creneau>& temp) {
    temp.clear();
    int remaining = n_weeks;
    auto close_week = [&](int i) {
        return --remaining == 0 || i == 0 ? scan_step::stop : scan_step::go_on;
    };
    auto tally = [&](const creneau& slot) {
        if (slot.group == grp) temp.push_back(slot);
    };
    backward_week_scan(edt, end_id, close_week, tally);
}

// Sum of `penalty(newer, older)` over every pair of collected slots; wider
// than an int, since the pairs of a crowded window grow as its square.
template <class PairPenalty>
long long sum_over_pairs(const std::vector<creneau>& temp, PairPenalty penalty) {
    long long total = 0;
    for (size_t j = 0; j < temp.size(); ++j) {
        for (size_t k = j + 1; k < temp.size(); ++k) total += penalty(temp[j], temp[k]);
    }
    return total;
}

// Two evening colles in one week tire the group: one penalty however many.
int evening_pair_penalty(const std::vector<creneau>& week) {
    int evenings = 0;
    for (const creneau& slot : week) evenings += slot.date.hour == 18;
    return evenings >= 2 ? -10 : 0;
}

int examiner_gap_penalty(int dist) {
    if (dist <= 6) return -45;
    if (dist <= 13) return -20;
    if (dist <= 20) return -10;
    return 0;
}

// Meeting the same examiner again within three weeks; only an empty name is
// exempt, the free slot's placeholder counts like any other.
long long repeated_examiner_penalty(const std::vector<creneau>& window) {
    return sum_over_pairs(window, [](const creneau& newer, const creneau& older) {
        if (newer.name[0] == '\0' || !str_equal(newer.name, older.name)) return 0;
        return examiner_gap_penalty(date_dist(older.date, newer.date));
    });
}

// The group's two latest colles of the week on the same day of the month.
int same_day_penalty(const std::vector<creneau>& week) {
    return week.size() >= 2 && week[0].date.day == week[1].date.day ? -20 : 0;
}

// A colle at the same hour exactly one week after another.
long long weekly_repeat_penalty(const std::vector<creneau>& window) {
    return sum_over_pairs(window, [](const creneau& newer, const creneau& older) {
        const bool week_apart = date_dist(older.date, newer.date) == 7;
        return week_apart && older.date.hour == newer.date.hour ? -20 : 0;
    });
}

}  // namespace

int heuristique_MP2I(const creneau* edt, int len_edt, int grp, date end) {
    return heuristic_up_to(edt, get_next_friday(edt, len_edt, end), grp);
}

int heuristic_up_to(const creneau* edt, int end_id, int grp) {
    if (end_id == -1) return 0;
    std::vector<creneau> temp;
    temp.reserve(scratch_room);
    long long total = 0;
    collect_group_slots(edt, end_id, grp, 1, temp);
    total += evening_pair_penalty(temp);
    collect_group_slots(edt, end_id, grp, 4, temp);
    total += repeated_examiner_penalty(temp);
    collect_group_slots(edt, end_id, grp, 1, temp);
    total += same_day_penalty(temp);
    collect_group_slots(edt, end_id, grp, 2, temp);
    total += weekly_repeat_penalty(temp);
    // Thousands of one group's colles in a window would sum past the int.
    return static_cast<int>(std::max<long long>(total, std::numeric_limits<int>::min()));
}
