// The crowd's id table: ids survive growth past the first room, clearing forgets them all.
#include <gtest/gtest.h>

#include "game/enemies/id_table.h"

namespace vh_test {
namespace {

TEST(IdTable, KeepsEveryIdThroughGrowthAndForgetsThemOnClear) {
    varnhold::IdTable<int> table(8);
    EXPECT_EQ(table.find(0), nullptr);
    EXPECT_EQ(table.find(5), nullptr);
    // Ids spaced like object ids, well past the room given: the table grows and rehashes.
    for (eng::ObjectId id = 1; id <= 300; ++id) table.at(id * 4096) = int(id);
    EXPECT_EQ(table.size(), 300u);
    for (eng::ObjectId id = 1; id <= 300; ++id) {
        const int* v = table.find(id * 4096);
        ASSERT_NE(v, nullptr) << id;
        EXPECT_EQ(*v, int(id));
    }
    EXPECT_EQ(table.find(4096 * 301), nullptr);
    table.at(4096) += 10;  // an existing id is found, not added again
    EXPECT_EQ(*table.find(4096), 11);
    EXPECT_EQ(table.size(), 300u);
    int visited = 0;
    table.for_each([&](eng::ObjectId, int&) { ++visited; });
    EXPECT_EQ(visited, 300);

    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(4096), nullptr);
    table.at(7) = 3;
    EXPECT_EQ(*table.find(7), 3);
    EXPECT_EQ(table.size(), 1u);
}

}  // namespace
}  // namespace vh_test
