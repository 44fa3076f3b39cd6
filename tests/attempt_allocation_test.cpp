// An attempt of the search allocates nothing once its space is made: every
// allocation of this test program is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "algorithm.h"
#include "structure.h"

namespace {

// Counts the calls of the replaced operator new from the whole program, the test framework and the
// readers included, so only a difference between two readings says something about one stretch of
// code.
std::atomic<long> allocations{0};

}  // namespace

// The default array form of operator new forwards here, so new[] is counted as well. A direct call
// of malloc is not. A size of 0 becomes 1 because malloc(0) may return null, which would be
// mistaken here for exhausted memory.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

// Memory from the operator new above comes from malloc, so both the plain and the sized form must
// give it back with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(attempt, allocates_nothing_once_its_space_is_made) {
    struct sizes {
        const char* name;
        int n_creneaux;
        int n_colleurs;
        int n_weeks;
        int n_groups;
    };
    for (const sizes& k : {sizes{"example", 33, 16, 6, 15}, sizes{"large", 60, 40, 30, 24}}) {
        const std::string dir = std::string(ROTA_SOURCE_DIR) + "/tests/golden/" + k.name + "/";
        testing::internal::CaptureStdout();
        std::vector<creneau> edt =
            import_creneaux_oneweek((dir + "creneaux.txt").c_str(), k.n_creneaux, k.n_weeks);
        const std::vector<colleur> dudes = import_colleurs_oneweek(
            (dir + "colleurs.txt").c_str(), k.n_colleurs, k.n_weeks, k.n_creneaux);
        testing::internal::GetCapturedStdout();
        const int len_edt = k.n_creneaux * k.n_weeks;
        const search_instance instance =
            prepare_search(edt.data(), len_edt, dudes.data(), k.n_colleurs, k.n_groups, k.n_weeks);
        attempt_state state = make_attempt_state(instance);
        // The null pointer stands for the shared generator of c_library_rand(), so both sources
        // run through the same loop body.
        for (const std::unique_ptr<random_source>& rng :
             {seed_c_library_rand(7), std::unique_ptr<random_source>()}) {
            random_source& draws = rng ? *rng : c_library_rand();
            // Read once the state and the generator exist, which leaves the cost of making them
            // out of the count.
            const long before = allocations;
            for (int attempt = 0; attempt < 20; ++attempt) {
                run_attempt(instance, draws, state);
                write_attempt(instance, state, edt.data());
                erase_attempt(state, edt.data());
                clear_attempt(instance, state);
            }
            EXPECT_EQ(allocations - before, 0) << k.name;
        }
    }
}

}  // namespace
