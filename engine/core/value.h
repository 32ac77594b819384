#pragma once
// A small dynamic value for node metadata and loose data; converts to and from JSON.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

namespace eng {

class Value {
public:
    using Array = std::vector<Value>;
    using Dict = std::map<std::string, Value>;
    enum class Type { Nil, Bool, Int, Float, String, Vec2, Vec3, Array, Dict };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<int64_t>(i)) {}
    Value(long i) : v_(static_cast<int64_t>(i)) {}
    Value(long long i) : v_(static_cast<int64_t>(i)) {}
    Value(unsigned i) : v_(static_cast<int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(glm::vec2 v) : v_(v) {}
    Value(glm::vec3 v) : v_(v) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Dict d) : v_(std::move(d)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is_nil() const { return type() == Type::Nil; }
    bool is_bool() const { return type() == Type::Bool; }
    bool is_int() const { return type() == Type::Int; }
    bool is_float() const { return type() == Type::Float; }
    bool is_number() const { return is_int() || is_float(); }
    bool is_string() const { return type() == Type::String; }
    bool is_vec2() const { return type() == Type::Vec2; }
    bool is_vec3() const { return type() == Type::Vec3; }
    bool is_array() const { return type() == Type::Array; }
    bool is_dict() const { return type() == Type::Dict; }
    // A number with no fraction (JSON reals like 3.0 count).
    bool is_whole_number() const;

    // Readers return the default when the type does not fit. Numbers convert between int and
    // float; as_int of a non-finite or out-of-range real gives the default.
    bool as_bool(bool def = false) const;
    int64_t as_int(int64_t def = 0) const;
    double as_float(double def = 0.0) const;
    std::string as_string(std::string def = {}) const;
    glm::vec2 as_vec2(glm::vec2 def = {}) const;
    glm::vec3 as_vec3(glm::vec3 def = {}) const;
    const Array& as_array() const;
    const Dict& as_dict() const;
    Array& array_ref();  // turns this value into an array if it is not one
    Dict& dict_ref();    // turns this value into a dict if it is not one

    // Dict helpers: missing keys read as nil.
    const Value& operator[](const std::string& key) const;
    bool has(const std::string& key) const;

    bool operator==(const Value& o) const { return v_ == o.v_; }
    bool operator!=(const Value& o) const { return !(*this == o); }

    // Vectors are written as arrays of numbers; JSON never yields vec2/vec3 on reading.
    nlohmann::json to_json() const;
    static Value from_json(const nlohmann::json& j);
    std::string to_json_text() const;
    // Text form for display and formatting: ints plain, reals like "1.5", strings as-is.
    std::string to_display_string() const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, glm::vec2, glm::vec3, Array, Dict> v_;
};

}  // namespace eng
