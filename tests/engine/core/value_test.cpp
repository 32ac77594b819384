/*
 * Checks the dynamic value type and the object base class that hands out ids. Values go to JSON
 * and back, and each typed reader either converts what it holds or gives back the caller's
 * default. The object test shows that ids and weak handles outlive the object and then report it
 * as gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
    // Going through text and not just a JSON tree also covers escaping and number formatting; the
    // real 0.5 has to survive exactly.
    Value back = Value::from_json(nlohmann::json::parse(v.to_json_text()));
    EXPECT_EQ(back, v);
    EXPECT_EQ(back["name"].as_string(), "木材");
    EXPECT_TRUE(back["missing"].is_nil());
}

// Each reader against every kind of value: where the type does not fit, the caller's default
// comes back (defaults no reader would make up on its own).
TEST(Value, ReadersFallBackOnWrongTypes) {
    enum Reader { Bool, Int, Float, String, Vec2, Vec3, Array, Dict, READERS };
    struct Case {
        const char* what;
        Value v;
        std::vector<Reader> fits;
    };
    const Case cases[] = {
        {"nil", Value(), {}},
        {"bool", Value(true), {Bool, Int}},
        {"int", Value(3), {Bool, Int, Float}},
        {"real", Value(2.5), {Bool, Int, Float}},
        {"text", Value("12"), {String}},
        {"vec2", Value(glm::vec2(1, 2)), {Vec2}},
        {"vec3", Value(glm::vec3(1, 2, 3)), {Vec3}},
        {"pair", Value(Value::Array{1, 2}), {Vec2, Array}},
        {"pair with text", Value(Value::Array{1, "two"}), {Array}},
        {"triple", Value(Value::Array{1, 2, 3}), {Vec3, Array}},
        {"dict", Value(Value::Dict{{"x", 1}}), {Dict}},
    };
    for (const Case& c : cases) {
        auto fits = [&](Reader r) { return std::find(c.fits.begin(), c.fits.end(), r) != c.fits.end(); };
        SCOPED_TRACE(c.what);
        // A bool has no spare value to mark a fallback, so both defaults are tried and each has to
        // come back unchanged.
        if (!fits(Bool)) {
            EXPECT_FALSE(c.v.as_bool(false));
            EXPECT_TRUE(c.v.as_bool(true));
        }
        // Both sides have to agree: the text "12" is no Int, so as_int gives the marker -77, while
        // the real 2.5 fits and must give something else.
        EXPECT_EQ(c.v.as_int(-77) == -77, !fits(Int));
        EXPECT_EQ(c.v.as_float(-7.5) == -7.5, !fits(Float));
        EXPECT_EQ(c.v.as_string("fallback") == "fallback", !fits(String));
        EXPECT_EQ(c.v.as_vec2({9, 9}) == glm::vec2(9, 9), !fits(Vec2));
        EXPECT_EQ(c.v.as_vec3({9, 9, 9}) == glm::vec3(9, 9, 9), !fits(Vec3));
        // These readers take no default here; an empty container is their sign of a wrong type,
        // which is why the fitting cases are not empty.
        EXPECT_EQ(c.v.as_array().empty(), !fits(Array));
        EXPECT_EQ(c.v.as_dict().empty(), !fits(Dict));
    }
    // Reals from JSON must serve as whole numbers; absurd ones must not overflow.
    EXPECT_EQ(Value(3.0).as_int(), 3);
    EXPECT_TRUE(Value(3.0).is_whole_number());
    EXPECT_FALSE(Value(3.5).is_whole_number());
    // 1e300 is far outside 64 bits and NaN has no whole value; converting either directly would be
    // undefined behaviour in C++.
    EXPECT_EQ(Value(1e300).as_int(-1), -1);
    EXPECT_EQ(Value(std::nan("")).as_int(-1), -1);
    // JSON has no way to write infinity, so it becomes null.
    EXPECT_EQ(Value(INFINITY).to_json(), nullptr);
}

TEST(Value, VectorsWriteAsArraysAndReadBack) {
    Value v(glm::vec3(1, 2, 3));
    // JSON has no vector type, so the result is a plain array of three numbers that as_vec3 still
    // accepts.
    Value back = Value::from_json(v.to_json());
    EXPECT_TRUE(back.is_array());
    EXPECT_EQ(back.as_vec3(), glm::vec3(1, 2, 3));
    EXPECT_EQ(Value(glm::vec2(4, 5)).as_vec2(), glm::vec2(4, 5));
}

namespace {
struct Base : eng::Object {};
struct Derived : Base {};
}  // namespace

TEST(Object, IdsCountUpAndWeakHandlesExpire) {
    auto a = std::make_unique<Derived>();
    auto b = std::make_unique<Base>();
    // Ids come from one running counter, so no other object may be created between these two.
    EXPECT_EQ(b->id(), a->id() + 1);
    EXPECT_TRUE(a->is_a<Base>());
    EXPECT_FALSE(b->is_a<Derived>());
    eng::WeakHandle<Derived> weak(a.get());
    eng::WeakHandle<Derived> wrong_type(static_cast<Derived*>(nullptr));
    EXPECT_EQ(weak.get(), a.get());
    // The id is copied out first, because the object cannot be asked once it is destroyed.
    eng::ObjectId id = a->id();
    a.reset();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(eng::is_alive(id));
    EXPECT_FALSE(wrong_type);
}
