// The run sequence: from the command line's sizes and the two input files to
// the timetable CSV, with every failure turned into a message and a status.
#include "run.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "algorithm.h"
#include "output_file.h"
#include "structure.h"

// Carries a run from its sizes to the written timetable and maps each expected kind of failure to
// an exit status. run_sequence checks the sizes first, then the output path, and only then reads
// the inputs and searches, so a hopeless run stops before the long part. size_argument serves the
// caller that builds the config, while check_sizes sets the bounds that later multiplications rely
// on.
int size_argument(const char* name, const char* text) {
    // The accumulator of str_to_int, kept wide enough to see where it overflows.
    long long tenfold = 0;
    for (const char* p = text;; ++p) {
        tenfold = tenfold * 10 + (*p >= '0' && *p <= '9' ? *p - '0' : 0);
        // The terminator multiplies by ten as well, as in str_to_int: "214748364" ends at
        // 2147483640 and passes, "214748365" reaches 2147483650 and is refused. Testing at each
        // character also keeps tenfold itself from overflowing on a long text.
        if (tenfold > INT_MAX) {
            throw argument_error(std::string(name) + " \"" + text + "\" is too large; at most " +
                                 std::to_string(INT_MAX / 10));
        }
        if (*p == '\0') break;
    }
    return str_to_int(text);
}

namespace {

void require(bool holds, const std::string& what) {
    if (!holds) throw argument_error(what);
}

}  // namespace

void check_sizes(const run_config& config) {
    require(config.n_creneaux >= 1, "n_creneaux is " + std::to_string(config.n_creneaux) +
                                        "; a week needs at least one slot");
    require(config.n_weeks >= 1,
            "n_weeks is " + std::to_string(config.n_weeks) + "; a run plans at least one week");
    require(config.n_colleurs >= 0,
            "n_colleurs is " + std::to_string(config.n_colleurs) + "; it cannot be negative");
    require(config.n_groups >= 0,
            "n_groups is " + std::to_string(config.n_groups) + "; it cannot be negative");
    // Divides instead of multiplying, so the test itself cannot overflow; n_weeks is known to be
    // at least 1 by now. With 100 weeks the limit is 21474836 slots a week.
    require(config.n_creneaux <= INT_MAX / config.n_weeks,
            std::to_string(config.n_creneaux) + " slots a week over " +
                std::to_string(config.n_weeks) + " weeks are more slots than an int counts");
    require(config.n_groups <= INT_MAX / 100,
            std::to_string(config.n_groups) +
                " groups are too many: their total score of 100 each must fit an int");
}

namespace {

void read_and_search(const run_config& config, random_source& rng) {
    std::vector<creneau> edt =
        import_creneaux_oneweek(config.path_creneaux, config.n_creneaux, config.n_weeks);
    // The product fits an int because check_sizes ran first.
    const int len_edt = config.n_creneaux * config.n_weeks;
    const std::vector<colleur> dudes = import_colleurs_oneweek(
        config.path_colleurs, config.n_colleurs, config.n_weeks, config.n_creneaux);
    try {
        aux_2(edt.data(), len_edt, dudes.data(), config.n_colleurs, config.n_groups, config.n_weeks,
              attempts_per_run, config.path_output, rng);
    } catch (const week_split_error& e) {
        // Rethrown as input_error so that run_sequence reports it against the slot file and
        // returns exit_bad_input.
        throw input_error(config.path_creneaux, e.what());
    }
}

// The message goes after what the run printed so far.
int report(const char* message, int status) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message);
    return status;
}

}  // namespace

int run_sequence(const run_config& config, unsigned seed) {
    const std::unique_ptr<random_source> rng = seed_c_library_rand(seed);
    try {
        check_sizes(config);
        check_output_path(config.path_output);
        check_output_is_not_input(config.path_output, config.path_creneaux, "the slot file");
        check_output_is_not_input(config.path_output, config.path_colleurs, "the examiner file");
        read_and_search(config, *rng);
    } catch (const argument_error& e) {
        return report(e.what(), exit_usage);
    } catch (const input_error& e) {
        return report(e.what(), exit_bad_input);
    } catch (const output_error& e) {
        return report(e.what(), exit_bad_output);
    } catch (const std::bad_alloc&) {
        // Memory use grows with the requested counts, so running out is reported as a usage error.
        return report("not enough memory for a run of these sizes", exit_usage);
    }
    return exit_ok;
}
