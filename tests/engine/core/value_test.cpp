#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/value.h"

using eng::Value;

TEST(Value, JsonRoundTripKeepsStructure) {
    Value::Dict d;
    d["name"] = "木材";
    d["count"] = 12;
    d["ratio"] = 0.5;
    d["on"] = true;
    d["list"] = Value::Array{1, "two", Value()};
    Value v(d);
    Value back = Value::from_json(nlohmann::json::parse(v.to_json_text()));
    EXPECT_EQ(back, v);
    EXPECT_EQ(back["name"].as_string(), "木材");
    EXPECT_TRUE(back["missing"].is_nil());
}

TEST(Value, ReadersFallBackOnWrongTypes) {
    Value s("text");
    EXPECT_EQ(s.as_int(7), 7);
    EXPECT_EQ(s.as_float(2.5), 2.5);
    EXPECT_TRUE(s.as_array().empty());
    EXPECT_TRUE(s.as_dict().empty());
    // Reals from JSON must serve as whole numbers; absurd ones must not overflow.
    EXPECT_EQ(Value(3.0).as_int(), 3);
    EXPECT_TRUE(Value(3.0).is_whole_number());
    EXPECT_FALSE(Value(3.5).is_whole_number());
    EXPECT_EQ(Value(1e300).as_int(-1), -1);
    EXPECT_EQ(Value(std::nan("")).as_int(-1), -1);
    EXPECT_EQ(Value(INFINITY).to_json(), nullptr);
}

TEST(Value, VectorsWriteAsArraysAndReadBack) {
    Value v(glm::vec3(1, 2, 3));
    Value back = Value::from_json(v.to_json());
    EXPECT_TRUE(back.is_array());
    EXPECT_EQ(back.as_vec3(), glm::vec3(1, 2, 3));
    EXPECT_EQ(Value(glm::vec2(4, 5)).as_vec2(), glm::vec2(4, 5));
}

namespace {
struct Base : eng::Object {};
struct Derived : Base {};
}  // namespace

TEST(Object, IdsCountUpAndWeakRefsExpire) {
    auto a = std::make_unique<Derived>();
    auto b = std::make_unique<Base>();
    EXPECT_EQ(b->id(), a->id() + 1);
    EXPECT_TRUE(a->is_a<Base>());
    EXPECT_FALSE(b->is_a<Derived>());
    eng::WeakRef<Derived> weak(a.get());
    eng::WeakRef<Derived> wrong_type(static_cast<Derived*>(nullptr));
    EXPECT_EQ(weak.get(), a.get());
    eng::ObjectId id = a->id();
    a.reset();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(eng::is_alive(id));
    EXPECT_FALSE(wrong_type);
}
