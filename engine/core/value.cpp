/*
 * Reads, edits and converts a value held in a variant, checking the stored type first so that a
 * mismatch gives a fallback instead of an exception. The const accessors fall back to shared empty
 * objects, while array_ref and dict_ref replace the content when the type differs. JSON conversion
 * recurses through arrays and dicts in both directions. The display text formats scalars and
 * vectors directly and hands containers to the JSON writer.
 */
#include "engine/core/value.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace eng {

namespace {
// as_array, as_dict and operator[] return references, so their fallbacks need storage that
// outlives the call.
const Value::Array EMPTY_ARRAY;
const Value::Dict EMPTY_DICT;
const Value NIL;
}  // namespace

bool Value::is_whole_number() const {
    if (is_int()) return true;
    if (!is_float()) return false;
    double d = std::get<double>(v_);
    // The isfinite test is needed because floor of an infinity equals itself and would count as
    // whole.
    return std::isfinite(d) && std::floor(d) == d;
}

bool Value::as_bool(bool def) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_);
        case Type::Int: return std::get<int64_t>(v_) != 0;
        // NaN compares unequal to zero, so it reads as true.
        case Type::Float: return std::get<double>(v_) != 0.0;
        default: return def;
    }
}

int64_t Value::as_int(int64_t def) const {
    switch (type()) {
        case Type::Int: return std::get<int64_t>(v_);
        case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Type::Float: {
            double d = std::get<double>(v_);
            // 2^63 is exactly representable; anything at or beyond it does not fit.
            if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return def;
            // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2. The range check has to come
            // first because converting a double that does not fit is undefined behaviour.
            return static_cast<int64_t>(d);
        }
        default: return def;
    }
}

// Bools give def here, although as_int reads them as 0 or 1. Integers beyond 2^53 in magnitude may
// be rounded.
double Value::as_float(double def) const {
    switch (type()) {
        case Type::Float: return std::get<double>(v_);
        case Type::Int: return static_cast<double>(std::get<int64_t>(v_));
        default: return def;
    }
}

// Numbers are not turned into text here; to_display_string does that.
std::string Value::as_string(std::string def) const {
    if (is_string()) return std::get<std::string>(v_);
    return def;
}

// An array of two numbers is accepted because to_json writes vectors that way and from_json leaves
// them as arrays, so a vector saved to JSON can still be read.
glm::vec2 Value::as_vec2(glm::vec2 def) const {
    if (is_vec2()) return std::get<glm::vec2>(v_);
    if (is_array()) {
        const auto& a = std::get<Array>(v_);
        if (a.size() == 2 && a[0].is_number() && a[1].is_number())
            return {static_cast<float>(a[0].as_float()), static_cast<float>(a[1].as_float())};
    }
    return def;
}

glm::vec3 Value::as_vec3(glm::vec3 def) const {
    if (is_vec3()) return std::get<glm::vec3>(v_);
    if (is_array()) {
        const auto& a = std::get<Array>(v_);
        // The length must be exactly 3; a two-number array is not widened but gives def.
        if (a.size() == 3 && a[0].is_number() && a[1].is_number() && a[2].is_number())
            return {static_cast<float>(a[0].as_float()), static_cast<float>(a[1].as_float()),
                    static_cast<float>(a[2].as_float())};
    }
    return def;
}

const Value::Array& Value::as_array() const { return is_array() ? std::get<Array>(v_) : EMPTY_ARRAY; }
const Value::Dict& Value::as_dict() const { return is_dict() ? std::get<Dict>(v_) : EMPTY_DICT; }

// Whatever other type was held is discarded, so calling this on a dict loses its entries; an
// existing array is returned untouched.
Value::Array& Value::array_ref() {
    if (!is_array()) v_ = Array{};
    return std::get<Array>(v_);
}

Value::Dict& Value::dict_ref() {
    if (!is_dict()) v_ = Dict{};
    return std::get<Dict>(v_);
}

// Never inserts, unlike the operator[] of std::map, so lookups can be chained through missing
// levels: v["a"]["b"] is nil when "a" is absent.
const Value& Value::operator[](const std::string& key) const {
    if (!is_dict()) return NIL;
    const auto& d = std::get<Dict>(v_);
    auto it = d.find(key);
    return it == d.end() ? NIL : it->second;
}

// A key stored with a nil value counts as present here, while operator[] gives nil both for it and
// for a missing key.
bool Value::has(const std::string& key) const { return is_dict() && std::get<Dict>(v_).count(key) > 0; }

nlohmann::json Value::to_json() const {
    switch (type()) {
        case Type::Nil: return nullptr;
        case Type::Bool: return std::get<bool>(v_);
        case Type::Int: return std::get<int64_t>(v_);
        case Type::Float: {
            double d = std::get<double>(v_);
            if (!std::isfinite(d)) return nullptr;  // JSON has no infinities
            return d;
        }
        case Type::String: return std::get<std::string>(v_);
        case Type::Vec2: {
            auto v = std::get<glm::vec2>(v_);
            return nlohmann::json::array({v.x, v.y});
        }
        case Type::Vec3: {
            auto v = std::get<glm::vec3>(v_);
            return nlohmann::json::array({v.x, v.y, v.z});
        }
        case Type::Array: {
            auto j = nlohmann::json::array();
            for (const auto& e : std::get<Array>(v_)) j.push_back(e.to_json());
            return j;
        }
        case Type::Dict: {
            auto j = nlohmann::json::object();
            for (const auto& [k, e] : std::get<Dict>(v_)) j[k] = e.to_json();
            return j;
        }
    }
    return nullptr;
}

Value Value::from_json(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean: return Value(j.get<bool>());
        case nlohmann::json::value_t::number_integer: return Value(static_cast<long long>(j.get<int64_t>()));
        case nlohmann::json::value_t::number_unsigned: {
            uint64_t u = j.get<uint64_t>();
            // Values above INT64_MAX do not fit the signed type, so they become doubles and may be
            // rounded: 18446744073709551615 is stored as 2^64.
            if (u > static_cast<uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
            return Value(static_cast<long long>(u));
        }
        case nlohmann::json::value_t::number_float: return Value(j.get<double>());
        case nlohmann::json::value_t::string: return Value(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(from_json(e));
            return Value(std::move(a));
        }
        case nlohmann::json::value_t::object: {
            Dict d;
            for (auto it = j.begin(); it != j.end(); ++it) d.emplace(it.key(), from_json(it.value()));
            return Value(std::move(d));
        }
        // A JSON null ends up here and becomes nil.
        default: return Value();
    }
}

// The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
// throw. The -1 keeps the text on one line.
std::string Value::to_json_text() const { return to_json().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

std::string Value::to_display_string() const {
    char buf[64];
    switch (type()) {
        case Type::Nil: return "null";
        case Type::Bool: return std::get<bool>(v_) ? "true" : "false";
        case Type::Int: return std::to_string(std::get<int64_t>(v_));
        case Type::Float: {
            double d = std::get<double>(v_);
            // Whole reals below the limit print without a fraction or exponent, so 3.0 gives "3";
            // 1e15 itself takes the %.14g path and gives "1e+15". The limit also keeps the %.0f
            // text well inside buf.
            if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15) {
                std::snprintf(buf, sizeof buf, "%.0f", d);
                return buf;
            }
            std::snprintf(buf, sizeof buf, "%.14g", d);
            return buf;
        }
        case Type::String: return std::get<std::string>(v_);
        case Type::Vec2: {
            auto v = std::get<glm::vec2>(v_);
            std::snprintf(buf, sizeof buf, "(%g, %g)", v.x, v.y);
            return buf;
        }
        case Type::Vec3: {
            auto v = std::get<glm::vec3>(v_);
            std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
            return buf;
        }
        // Arrays and dicts are shown as JSON, so strings inside them are quoted although a bare
        // string is not.
        default: return to_json_text();
    }
}

}  // namespace eng
