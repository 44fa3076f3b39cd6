#include <gtest/gtest.h>
#include "structure.h"
TEST(placeholder, builds) { SUCCEED(); }
