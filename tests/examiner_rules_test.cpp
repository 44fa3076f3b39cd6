// The examiner rules in the general planner: the floor of what they cost,
// the assignment that reassigns a subject's week, the breaches said beside
// the total, and a real class planned by the program to its ceiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <nlohmann/json.hpp>
#include <random>

#include "class_builders.h"
#include "class_judge.h"
#include "model/class_file.h"
#include "model/year.h"
#include "plan/assignment.h"
#include "plan/class_ceiling.h"
#include "plan/examiner_floor.h"
#include "plan/free_phases.h"
#include "plan/plan_class.h"
#include "program_runs.h"
#include "real_class.h"
#include "support.h"

namespace {

const std::string source_dir = ROTA_SOURCE_DIR;

// One group due maths every week from Monday 15 September 2025 on Monday or
// Tuesday at 16h, with `examiners` examiners free at both, the second one
// away on `away`, same_examiner_within = 2 and spread_examiners.
class_model one_group(int weeks, int examiners, std::vector<day_range> away = {}) {
    class_model c = class_from_september("Floor", 1, weeks);
    c.slots = {slot(0, 16), slot(1, 16)};
    c.subjects = {subject("Maths", {1, 1, 1, phase_kind::staggered, 0})};
    const char* names[] = {"M. Bernard", "Mme Petit", "M. Roux"};
    for (int e = 0; e < examiners; ++e) c.examiners.push_back(examiner_of(c, names[e], 0));
    if (!away.empty()) c.examiners[1].absent = std::move(away);
    c.rules.same_examiner_within = 2;
    c.rules.spread_examiners = true;
    return c;
}

examiner_floor floor_of(const class_model& c) {
    const class_year year = year_of(c);
    const class_problem problem(c, year, *choose_phases(c, year));
    std::vector<int> forced;
    const class_ceiling ceiling = *ceiling_of(problem);
    for (const week_room& w : ceiling.weeks) forced.push_back(w.due - w.most);
    return examiner_floor_of(problem, forced);
}

// The floors worked by hand: a group alone with one examiner meets them again
// at every colle after the first; with two, never, unless one is away for
// the last weeks, from which every colle meets the other one again. The
// spread's floor is the squares of the meetings shared evenly.
TEST(examiner_floor, counts_what_the_examiners_able_leave_no_way_around) {
    const struct {
        const char* name;
        class_model c;
        int breaches;
        long long spread;
    } cases[] = {
        {"one examiner", one_group(3, 1), 2, 9},
        {"two examiners", one_group(4, 2), 0, 2 * 2 + 2 * 2},
        {"three examiners, five colles", one_group(5, 3), 0, 2 * 2 + 2 * 2 + 1},
        {"the second away in weeks 3 to 5", one_group(5, 2, {{{2025, 9, 29}, {2025, 10, 18}}}),
         2, 3 * 3 + 2 * 2},
    };
    for (const auto& one : cases) {
        const examiner_floor floor = floor_of(one.c);
        EXPECT_EQ(floor.breaches, one.breaches) << one.name;
        EXPECT_EQ(floor.spread, one.spread) << one.name;
    }
}

// A week whose slots cannot hold every colle may skip any of them, which
// changes which colles follow each other: the floor counts no breach there.
TEST(examiner_floor, claims_nothing_of_a_group_that_a_forced_skip_may_reach) {
    class_model c = one_group(3, 1);
    c.groups = 3;
    EXPECT_EQ(floor_of(c).breaches, 0);
}

long long assignment_cost(const std::vector<std::vector<long long>>& cost,
                          const std::vector<int>& given) {
    long long sum = 0;
    for (size_t i = 0; i < cost.size(); ++i) sum += cost[i][static_cast<size_t>(given[i])];
    return sum;
}

long long cheapest_by_every_permutation(const std::vector<std::vector<long long>>& cost) {
    std::vector<int> order(cost.size());
    std::iota(order.begin(), order.end(), 0);
    long long best = LLONG_MAX;
    do {
        best = std::min(best, assignment_cost(cost, order));
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
}

// Tables worked by hand, with places barred, and seeded tables of every size
// up to seven against every permutation.
TEST(cheapest_assignment, gives_each_item_a_place_of_the_least_sum) {
    constexpr long long barred = 1LL << 52;
    const std::vector<std::vector<std::vector<long long>>> tables = {
        {{5}},
        {{1, 2}, {1, 9}},
        {{4, 1, 3}, {2, 0, 5}, {3, 2, 2}},
        {{barred, 1, barred}, {barred, barred, 1}, {1, barred, barred}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& table : tables) {
        const std::vector<int> given = cheapest_assignment(table);
        std::vector<int> sorted = given;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> every(table.size());
        std::iota(every.begin(), every.end(), 0);
        EXPECT_EQ(sorted, every);
        EXPECT_EQ(assignment_cost(table, given), cheapest_by_every_permutation(table));
    }
    std::mt19937 rng(7);
    for (size_t n = 1; n <= 7; ++n) {
        std::vector<std::vector<long long>> table(n, std::vector<long long>(n));
        for (auto& row : table) {
            for (long long& cell : row) cell = rng() % 4 == 0 ? barred : rng() % 100;
        }
        EXPECT_EQ(assignment_cost(table, cheapest_assignment(table)),
                  cheapest_by_every_permutation(table))
            << n << " items";
    }
}

// The breaches come after the total, in the class's language, with the
// least when the floor proves more than none; --json carries both.
TEST(plan_class, the_total_line_says_the_breaches_of_the_examiner_rule) {
    const struct {
        const char* language;
        class_model c;
        const char* line;
        int breaches;
        int fewest;  // 0: left out of --json
    } cases[] = {
        {"en", one_group(3, 1), "Total: 100/100, the most there can be; 2 breaches of the "
                                "examiner rule (at least 2)\n", 2, 2},
        {"fr", one_group(3, 1), "Total : 100/100, le mieux possible ; 2 écarts à la règle des "
                                "colleurs (2 au moins)\n", 2, 2},
        {"en", one_group(4, 2), "Total: 100/100, the most there can be; 0 breaches of the "
                                "examiner rule\n", 0, 0},
        {"fr", one_group(4, 2), "Total : 100/100, le mieux possible ; 0 écart à la règle des "
                                "colleurs\n", 0, 0},
    };
    for (const auto& one : cases) {
        class_model c = one.c;
        c.language = one.language;
        const scratch_dir dir;
        plan_options run;
        run.output = dir.path("out.csv");
        run.polish = true;
        run.seed = 1;
        plan_progress progress;
        const class_plan_result r = plan_class(c, year_of(c), run, progress);
        const std::string summary = class_plan_summary(r, false);
        EXPECT_NE(summary.find(one.line), std::string::npos) << summary;
        const nlohmann::ordered_json json = class_plan_json(r);
        EXPECT_EQ(json["examiner_breaches"], one.breaches);
        EXPECT_EQ(json.contains("fewest_examiner_breaches"), one.fewest > 0);
        if (one.fewest > 0) {
            EXPECT_EQ(json["fewest_examiner_breaches"], one.fewest);
        }
    }
}

// Without same_examiner_within the line says nothing of breaches.
TEST(plan_class, the_total_line_of_a_class_without_the_rule_names_no_breach) {
    class_model c = one_group(4, 2);
    c.rules.same_examiner_within.reset();
    const scratch_dir dir;
    plan_options run;
    run.output = dir.path("out.csv");
    run.seed = 1;
    plan_progress progress;
    const class_plan_result r = plan_class(c, year_of(c), run, progress);
    EXPECT_EQ(class_plan_summary(r, false).find("breach"), std::string::npos);
    EXPECT_FALSE(class_plan_json(r).contains("examiner_breaches"));
}

// An ECG-like class of 18 groups over the year with both examiner rules, busy
// groups, an absent examiner and weekly limits, planned by the program: the
// ceiling reached, every rule kept, and the breaches it says those of the
// timetable.
TEST(plan_class_file, a_real_class_with_examiner_rules_reaches_its_ceiling) {
    const scratch_dir dir;
    const std::string class_file = source_dir + "/tests/fixtures/class/ecg_rules.toml";
    const program_result run =
        run_bounded("60", program_path("rota_tool"),
                    {"plan", "--class", class_file, "-o", dir.path("t.csv"), "--seed", "1",
                     "--polish", "--jobs", "1", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["total"], doc["bound"]);
    const class_judgement judged =
        judge_class_csv(read_file(dir.path("t.csv")), read_class_file(class_file));
    EXPECT_TRUE(judged.broken.empty()) << testing::PrintToString(judged.broken);
    EXPECT_EQ(doc["examiner_breaches"], judged.breaches);
}

// With --polish, --jobs 2 writes the timetable of one of the runs of its seed
// and the next one on one thread each, byte for byte, the better of them
// (fewer breaches, then the higher total), on a generated ECG class of 12
// groups where seeds differ.
TEST(plan_class_file, two_jobs_write_the_better_of_two_seeds_alone) {
    real_class_params params;
    params.kind = track::ecg;
    params.groups = 12;
    params.seed = 13;
    const scratch_dir dir;
    const std::string class_file = dir.write("class.toml", real_class_text(params));
    const auto plan = [&](const char* seed, const char* jobs, const std::string& out) {
        const program_result run =
            run_bounded("120", program_path("rota_tool"),
                        {"plan", "--class", class_file, "-o", dir.path(out), "--seed", seed,
                         "--polish", "--jobs", jobs, "--json"});
        EXPECT_EQ(run.status, 0) << run.err;
        const nlohmann::json doc = nlohmann::json::parse(run.out);
        return std::pair{doc["examiner_breaches"].get<int>(), -doc["total"].get<int>()};
    };
    const auto first = plan("1", "1", "first.csv");
    const auto second = plan("2", "1", "second.csv");
    const auto both = plan("1", "2", "both.csv");
    EXPECT_EQ(both, std::min(first, second));
    // Runs as good in both figures are told apart by the spread of the
    // examiners, which the summary does not print: either may be written.
    const std::string written = read_file(dir.path("both.csv"));
    EXPECT_TRUE(written == read_file(dir.path("first.csv")) ||
                written == read_file(dir.path("second.csv")));
}

}  // namespace
