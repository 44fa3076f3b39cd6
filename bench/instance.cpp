// The class generator. A week is laid out first (starts from 13h to 19h on
// consecutive days from Monday, several parallel one-hour slots per start,
// two-hour info slots at 13h, 15h or 17h); each parallel slot is then a room
// held by one examiner for a run of two or three starts of a day, maths
// holding three hours in seven, physics and English two each, as the
// rotation asks of them.
#include "instance.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr int first_hour = 13;
constexpr int hours_per_day = 7;
constexpr int days_per_week = 5;

// A draw sequence fixed by the standard (mt19937), taken without the library's
// distributions, whose results differ between implementations.
class dice {
  public:
    explicit dice(unsigned seed) : engine_(seed) {}
    int below(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }
    template <class T>
    void shuffle(std::vector<T>& items) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) {
            std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(below(i + 1))]);
        }
    }

  private:
    std::mt19937 engine_;
};

// A slot start: days after Monday and hour.
using start = std::pair<int, int>;

struct week_layout {
    std::vector<std::pair<start, int>> one_hour;  // start and parallel slots, sorted
    std::vector<start> two_hour;                  // one entry per slot, sorted
};

int info_slot_count(int n_creneaux) {
    if (n_creneaux >= 10) return n_creneaux / 10;
    return n_creneaux >= 4 ? 1 : 0;
}

int day_count(int n_creneaux) { return std::clamp((n_creneaux + 5) / 6, 1, days_per_week); }

constexpr int evening_hour = 18;

// Chooses the one-hour starts of each day among `day_hours` and spreads the
// slots over them.
std::vector<std::pair<start, int>> lay_one_hour_slots(int n_slots, int n_days,
                                                      std::vector<int> day_hours, dice& rng) {
    const int n_hours = static_cast<int>(day_hours.size());
    const int parallel = 2 + n_slots / 40;
    const int n_starts = std::clamp((n_slots + parallel - 1) / parallel, std::min(n_days, n_slots),
                                    std::min(n_slots, n_hours * n_days));
    std::vector<std::pair<start, int>> starts;
    for (int day = 0; day < n_days; ++day) {
        std::vector<int> hours = day_hours;
        rng.shuffle(hours);
        const int today = n_starts / n_days + (day < n_starts % n_days ? 1 : 0);
        for (int i = 0; i < today; ++i) starts.push_back({{day, hours[static_cast<size_t>(i)]}, 0});
    }
    std::sort(starts.begin(), starts.end());
    std::vector<int> order(starts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    rng.shuffle(order);
    for (size_t i = 0; i < order.size(); ++i) {
        starts[static_cast<size_t>(order[i])].second =
            n_slots / n_starts + (static_cast<int>(i) < n_slots % n_starts ? 1 : 0);
    }
    return starts;
}

std::vector<int> hours_from(int first, int count) {
    std::vector<int> hours(static_cast<size_t>(count));
    for (int h = 0; h < count; ++h) hours[static_cast<size_t>(h)] = first + h;
    return hours;
}

// `share` percent of the slots at 18h, spread over the days, and the others at
// the other hours.
std::vector<std::pair<start, int>> lay_evening_slots(int n_slots, int n_days, int share,
                                                     dice& rng) {
    const int n_evening = (n_slots * share + 50) / 100;
    std::vector<std::pair<start, int>> starts;
    for (int day = 0; day < n_days; ++day) {
        const int today = n_evening / n_days + (day < n_evening % n_days ? 1 : 0);
        if (today > 0) starts.push_back({{day, evening_hour}, today});
    }
    if (n_slots > n_evening) {
        std::vector<int> day_hours = hours_from(first_hour, hours_per_day);
        day_hours.erase(std::find(day_hours.begin(), day_hours.end(), evening_hour));
        const std::vector<std::pair<start, int>> others =
            lay_one_hour_slots(n_slots - n_evening, n_days, day_hours, rng);
        starts.insert(starts.end(), others.begin(), others.end());
    }
    std::sort(starts.begin(), starts.end());
    return starts;
}

week_layout lay_week(const instance_params& params, dice& rng) {
    const int n_info = info_slot_count(params.n_creneaux);
    const int n_days = day_count(params.n_creneaux);
    const int n_one_hour = params.n_creneaux - n_info;
    week_layout week;
    week.one_hour =
        params.evening_share
            ? lay_evening_slots(n_one_hour, n_days, *params.evening_share, rng)
            : lay_one_hour_slots(n_one_hour, n_days, hours_from(first_hour, hours_per_day), rng);
    for (int i = 0; i < n_info; ++i) {
        const int hour = params.info_hour.value_or(first_hour + 2 * ((i / n_days) % 3));
        week.two_hour.push_back({i % n_days, hour});
    }
    std::sort(week.two_hour.begin(), week.two_hour.end());
    return week;
}

// The hours that one examiner keeps one room on one day.
struct room_block {
    int day;
    std::vector<int> hours;
};

// Cuts every room of every day into runs of two or three of its starts.
std::vector<room_block> cut_rooms(const week_layout& week, dice& rng) {
    std::vector<room_block> blocks;
    for (int day = 0; day < days_per_week; ++day) {
        for (int room = 0;; ++room) {
            std::vector<int> open;
            for (const auto& [when, count] : week.one_hour) {
                if (when.first == day && count > room) open.push_back(when.second);
            }
            if (open.empty()) break;
            for (size_t i = 0; i < open.size();) {
                const size_t len = std::min(open.size() - i, static_cast<size_t>(2 + rng.below(2)));
                blocks.push_back(
                    {day, std::vector<int>(open.begin() + static_cast<long>(i),
                                           open.begin() + static_cast<long>(i + len))});
                i += len;
            }
        }
    }
    return blocks;
}

struct examiner {
    topic mat;
    std::set<start> free;
};

// Subjects in file order, each with the share of the one-hour rooms it holds.
constexpr std::array<std::pair<topic, int>, 3> room_shares{{{MATH, 3}, {PHYSICS, 2}, {ENGLISH, 2}}};

std::vector<examiner> make_examiners(int n_colleurs, int n_info_slots) {
    const int n_info = n_info_slots > 0 && n_colleurs >= 4 ? std::max(1, (n_colleurs + 4) / 8) : 0;
    const int rest = n_colleurs - n_info;
    const int n_other = rest >= 3 ? std::max(1, rest / 4) : 0;
    std::vector<examiner> guys;
    for (int i = 0; i < rest - 2 * n_other; ++i) guys.push_back({MATH, {}});
    for (int i = 0; i < n_other; ++i) guys.push_back({PHYSICS, {}});
    for (int i = 0; i < n_other; ++i) guys.push_back({ENGLISH, {}});
    for (int i = 0; i < n_info; ++i) guys.push_back({INFO, {}});
    return guys;
}

bool clashes(const examiner& guy, const room_block& block) {
    return std::any_of(block.hours.begin(), block.hours.end(), [&](int hour) {
        return guy.free.count({block.day, hour}) > 0;
    });
}

// The examiner of subject `mat` with the fewest hours who is not already busy
// during the block; -1 when there is none.
int pick_examiner(const std::vector<examiner>& guys, topic mat, const room_block& block) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(guys.size()); ++i) {
        const examiner& guy = guys[static_cast<size_t>(i)];
        if (guy.mat != mat || clashes(guy, block)) continue;
        if (best < 0 || guy.free.size() < guys[static_cast<size_t>(best)].free.size()) best = i;
    }
    return best;
}

// Gives every block to the subject furthest behind its share, and there to the
// least busy examiner free at those hours.
void give_rooms(std::vector<examiner>& guys, std::vector<room_block> blocks, dice& rng) {
    rng.shuffle(blocks);
    std::array<int, room_shares.size()> held{};
    int total = 0;
    for (const room_block& block : blocks) {
        const int len = static_cast<int>(block.hours.size());
        std::array<size_t, room_shares.size()> order{0, 1, 2};
        auto deficit = [&](size_t s) {
            return room_shares[s].second * (total + len) - 7 * held[s];
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return deficit(a) > deficit(b); });
        for (size_t s : order) {
            const int who = pick_examiner(guys, room_shares[s].first, block);
            if (who < 0) continue;
            for (int hour : block.hours)
                guys[static_cast<size_t>(who)].free.insert({block.day, hour});
            held[s] += len;
            total += len;
            break;
        }
    }
}

// Info examiners take the two-hour slots in turn; everyone else without a room
// and everyone asked for spare hours gets random one-hour starts, and each
// other start with the chance `availability` percent.
void add_other_hours(std::vector<examiner>& guys, const week_layout& week, int spare,
                     int availability, dice& rng) {
    const size_t n_info = static_cast<size_t>(std::count_if(
        guys.begin(), guys.end(), [](const examiner& guy) { return guy.mat == INFO; }));
    size_t next_info = 0;
    for (examiner& guy : guys) {
        if (guy.mat == INFO) {
            // With more info examiners than two-hour slots, some share a slot.
            for (size_t i = next_info % week.two_hour.size(); i < week.two_hour.size();
                 i += n_info) {
                guy.free.insert(week.two_hour[i]);
            }
            ++next_info;
            continue;
        }
        std::vector<start> others;
        for (const auto& [when, count] : week.one_hour) {
            if (guy.free.count(when) == 0) others.push_back(when);
        }
        rng.shuffle(others);
        const size_t wanted = static_cast<size_t>(std::max(spare, guy.free.empty() ? 1 : 0));
        for (size_t i = 0; i < std::min(wanted, others.size()); ++i) guy.free.insert(others[i]);
        if (availability == 0) continue;
        for (size_t i = wanted; i < others.size(); ++i) {
            if (rng.below(100) < availability) guy.free.insert(others[i]);
        }
    }
}

constexpr std::array<const char*, 40> surnames{
    "Martin",   "Bernard", "Thomas",   "Petit",     "Robert",   "Richard", "Durand",   "Dubois",
    "Moreau",   "Laurent", "Simon",    "Michel",    "Lefebvre", "Leroy",   "Roux",     "David",
    "Bertrand", "Morel",   "Fournier", "Girard",    "Bonnet",   "Dupont",  "Lambert",  "Fontaine",
    "Rousseau", "Vincent", "Muller",   "Lefevre",   "Faure",    "Andre",   "Mercier",  "Blanc",
    "Guerin",   "Boyer",   "Garnier",  "Chevalier", "Francois", "Legrand", "Gauthier", "Garcia"};

std::string examiner_name(size_t i) {
    std::string name = i % 2 == 0 ? "M. " : "Mme ";
    name += surnames[i % surnames.size()];
    if (i >= surnames.size()) {
        name += ' ';
        name += std::to_string(i / surnames.size() + 1);
    }
    return name;
}

const char* subject_line(topic mat) {
    switch (mat) {
        case MATH:
            return "Maths";
        case PHYSICS:
            return "Physique";
        case ENGLISH:
            return "English";
        default:
            return "Info";
    }
}

std::string date_line(date monday, start when) {
    const date d = increment_date(monday, when.first);
    return std::to_string(when.second) + " " + std::to_string(d.day) + " " +
           std::to_string(d.month) + " " + std::to_string(d.year);
}

std::string slot_file(const week_layout& week, date monday) {
    std::vector<std::pair<start, int>> lines;  // start and length, in file order
    for (const auto& [when, count] : week.one_hour)
        lines.insert(lines.end(), static_cast<size_t>(count), {when, 1});
    for (const start& when : week.two_hour) lines.push_back({when, 2});
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [when, length] : lines) {
        text += date_line(monday, when) + std::string(static_cast<size_t>(length - 1), ' ') + "\n";
    }
    return text + "$\n";
}

std::string examiner_file(const std::vector<examiner>& guys, date monday) {
    std::string text;
    for (size_t i = 0; i < guys.size(); ++i) {
        text += examiner_name(i) + "\n" + subject_line(guys[i].mat) + "\n";
        for (const start& when : guys[i].free) text += date_line(monday, when) + "\n";
        text += "+\n";
    }
    return text + "$\n";
}

}  // namespace

instance_files generate_instance(const instance_params& params) {
    const bool percent = params.availability >= 0 && params.availability <= 100 &&
                         params.evening_share.value_or(0) >= 0 &&
                         params.evening_share.value_or(0) <= 100;
    if (params.n_creneaux < 1 || params.n_colleurs < 1 || params.spare < 0 || !percent) {
        throw std::invalid_argument(
            "a class needs at least one slot and one examiner, and shares from 0 to 100 percent");
    }
    dice rng(params.seed);
    const week_layout week = lay_week(params, rng);
    std::vector<examiner> guys =
        make_examiners(params.n_colleurs, static_cast<int>(week.two_hour.size()));
    give_rooms(guys, cut_rooms(week, rng), rng);
    add_other_hours(guys, week, params.spare, params.availability, rng);
    return {slot_file(week, params.monday), examiner_file(guys, params.monday)};
}

void write_instance(const instance_files& files, const std::string& path_creneaux,
                    const std::string& path_colleurs) {
    for (const auto& [path, text] :
         {std::pair{path_creneaux, files.creneaux}, std::pair{path_colleurs, files.colleurs}}) {
        std::ofstream out(path, std::ios::binary);
        out << text;
        if (!out) throw input_error(path, "cannot write the file");
    }
}

std::string large_class_text(const large_class& c) {
    const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string text =
        "name = \"Large\"\ngroups = " + std::to_string(c.groups) + "\nlanguage = \"" + c.language +
        "\"\n\n[calendar]\nfirst_monday = 2025-09-15\nweeks = " + std::to_string(c.weeks) + "\n";
    std::string starts;
    for (int t = 0; t < c.tables; ++t) {
        const std::string day = days[t % 6];
        const std::string hour = std::to_string(8 + t / 6 % 12);
        text += "\n[[slot]]\nday = \"" + day + "\"\nhour = " + hour +
                "\ncount = " + std::to_string(c.count) + "\n";
        if (t < 72) starts += (starts.empty() ? "\"" : ", \"") + day + " " + hour + "\"";
    }
    for (int s = 0; s < c.subjects; ++s) {
        const std::string subject = 'S' + std::to_string(s);
        text += "\n[[subject]]\nname = \"" + subject + "\"\n";
        for (int e = 0; e < c.examiners; ++e) {
            text += "\n[[examiner]]\nname = \"" + subject + " " + std::to_string(e) +
                    "\"\nsubject = \"" + subject + "\"\nfree = [" + starts + "]\n";
        }
    }
    return text;
}
