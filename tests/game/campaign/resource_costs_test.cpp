// Bundle arithmetic and the cost helpers: formatting in both languages, shortages, all-or-nothing
// spending and defensive reading of stored bundles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/translate.h"
#include "game/campaign/resource_costs.h"

using namespace varnhold;

namespace {

using K = ResourceKind;

// Exercises the bundle helpers that price, spend, refund and display resources. The fixture can
// swap in a small English translator and restores the Chinese locale after each test, since both
// settings are global. Throughout, bad amounts are absorbed rather than reported: negative prices
// count as nothing, sums stop at the 64-bit limit and unreadable stored entries are dropped.
class ResourceCostsTest : public ::testing::Test {
protected:
    void TearDown() override {
        eng::set_translator(nullptr);
        eng::set_current_locale("zh_CN");
    }
    void use_english() {
        eng::set_current_locale("en");
        // Knows just three names and returns any other text unchanged, which keeps these tests
        // independent of the packaged catalogue.
        eng::set_translator([](std::string_view s) -> std::string {
            if (s == "木材") return "Wood";
            if (s == "铁矿") return "Iron";
            if (s == "石料") return "Stone";
            return std::string(s);
        });
    }
};

TEST_F(ResourceCostsTest, FormatInBothLanguages) {
    const ResourceBundle cost{{K::wood, 2}, {K::iron, 1}};
    eng::set_current_locale("zh_CN");
    EXPECT_EQ(format_cost(cost), "木材 ×2、铁矿 ×1");
    EXPECT_EQ(format_cost({}), "");
    // A kind listed with amount 0 is still shown, so an empty text means that no kind was listed
    // at all.
    EXPECT_EQ(format_cost({{K::coin, 0}}), "铜钱 ×0");
    use_english();
    EXPECT_EQ(format_cost(cost), "Wood ×2, Iron ×1");
    EXPECT_EQ(resource_display_name(K::stone), "Stone");
    EXPECT_EQ(resource_display_name("wood"), "Wood");
    // An unknown resource id comes back as it is.
    EXPECT_EQ(resource_display_name("gold"), "gold");
}

TEST_F(ResourceCostsTest, ShortageListsOnlyWhatIsMissing) {
    const ResourceBundle stock{{K::wood, 5}, {K::stone, 3}};
    EXPECT_EQ(format_shortage(stock, {{K::wood, 8}, {K::stone, 2}}), "木材 ×3");
    EXPECT_EQ(format_shortage(stock, {{K::stone, 3}}), "");
    // Shortages follow the order of the price, not the display order. No xuantie is in stock, so
    // both units are missing, and wood lacks 6 - 5 = 1.
    EXPECT_EQ(format_shortage(stock, {{K::xuantie, 2}, {K::wood, 6}}), "玄铁 ×2、木材 ×1");
    EXPECT_EQ(format_shortage({{K::wood, INT64_MIN}}, {{K::wood, INT64_MAX}}),
              "木材 ×" + std::to_string(INT64_MAX));  // saturates instead of wrapping
}

TEST_F(ResourceCostsTest, SpendingIsAllOrNothing) {
    ResourceBundle stock = ResourceBundle::zero_stock();
    stock.set(K::wood, 10);
    stock.set(K::iron, 1);
    const ResourceBundle before = stock;

    // There is enough wood but iron is one short. The whole price must be checked before anything
    // is taken, or the 5 wood would be lost on a failed purchase.
    EXPECT_FALSE(spend_cost(stock, {{K::wood, 5}, {K::iron, 2}}));
    EXPECT_EQ(stock, before);
    EXPECT_FALSE(can_afford(stock, {{K::crystal, 1}}));
    // An empty price can always be paid.
    EXPECT_TRUE(can_afford(stock, {}));

    EXPECT_TRUE(spend_cost(stock, {{K::wood, 10}, {K::iron, 1}}));
    EXPECT_EQ(stock.get(K::wood), 0);
    EXPECT_EQ(stock.get(K::iron), 0);
    EXPECT_EQ(stock.size(), 7u);  // kinds spent to 0 stay in the stock

    // A negative price neither passes as a gain nor pays out when refunded.
    EXPECT_TRUE(spend_cost(stock, {{K::coin, -50}}));
    EXPECT_EQ(stock.get(K::coin), 0);
    refund_cost(stock, {{K::coin, -50}, {K::wood, 4}});
    EXPECT_EQ(stock.get(K::coin), 0);
    EXPECT_EQ(stock.get(K::wood), 4);
}

TEST_F(ResourceCostsTest, RefundAndMergeKeepOrderAndSaturate) {
    ResourceBundle target{{K::stone, 1}};
    merge_cost(target, {{K::wood, 2}, {K::stone, 3}, {K::coin, 1}});
    EXPECT_EQ(target, (ResourceBundle{{K::stone, 4}, {K::wood, 2}, {K::coin, 1}}));

    ResourceBundle stock{{K::coin, INT64_MAX - 1}};
    // The coin stock is one below the limit, so adding 10 must stop at the maximum instead of
    // overflowing to a negative amount. Crystal was not in the stock and is added as a new kind.
    refund_cost(stock, {{K::coin, 10}, {K::crystal, 2}});
    EXPECT_EQ(stock.get(K::coin), INT64_MAX);
    EXPECT_EQ(stock.get(K::crystal), 2);
}

TEST_F(ResourceCostsTest, NormalizedCostReadsStoredBundlesDefensively) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One entry per kind of bad data. 7.9 is cut down to 7, -3 becomes 0 and 1e30 is limited to
    // the storable maximum. The text "12", infinity, NaN and the unknown kind "gold" are left out
    // entirely.
    const eng::Value stored(eng::Value::Dict{
        {"wood", eng::Value(2.0)},
        {"stone", eng::Value(7.9)},
        {"iron", eng::Value(-3)},
        {"coin", eng::Value("12")},
        {"gunpowder", eng::Value(inf)},
        {"xuantie", eng::Value(nan)},
        {"crystal", eng::Value(1e30)},
        {"gold", eng::Value(5)},
    });
    const ResourceBundle read = normalized_cost(stored);
    EXPECT_EQ(read, (ResourceBundle{{K::wood, 2},
                                    {K::stone, 7},
                                    {K::iron, 0},
                                    {K::crystal, ResourceBundle::MAX_STORED_AMOUNT}}));
    // Anything but a dictionary reads as an empty bundle, so a damaged save gives no cost rather
    // than an error.
    EXPECT_TRUE(normalized_cost(eng::Value(eng::Value::Array{eng::Value(2)})).empty());
    EXPECT_TRUE(normalized_cost(eng::Value()).empty());
    EXPECT_TRUE(normalized_cost(eng::Value("wood")).empty());

    const ResourceBundle cost{{K::iron, 3}, {K::wood, 6}};
    // A bundle written out and read back keeps its amounts, so the stored form is valid input for
    // the reader.
    EXPECT_EQ(normalized_cost(cost.to_value()), (ResourceBundle{{K::wood, 6}, {K::iron, 3}}));
}

}  // namespace
