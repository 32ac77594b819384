#pragma once
// Project settings: packaged data/project.json, per-platform overrides, launch overrides.
//
// File shape: {"settings": {"name": value, ...}, "overrides": {"<feature tag>": {"name": value}}}
// An override block applies when the platform has that feature tag (os::has_feature).
#include "engine/core/system.h"
#include <map>
#include <string>

#include "engine/core/value.h"

namespace eng {

class ProjectConfig {
public:
    // Loads the file; a missing or malformed file logs one line and leaves the settings empty.
    bool load_file(const std::string& path);
    // Parses JSON text (tests).
    bool load_text(const std::string& text);
    void clear();

    bool has(const std::string& name) const;
    Value get(const std::string& name, const Value& def = {}) const;
    bool get_bool(const std::string& name, bool def) const;
    int64_t get_int(const std::string& name, int64_t def) const;
    double get_float(const std::string& name, double def) const;
    std::string get_string(const std::string& name, const std::string& def) const;

    void set(const std::string& name, Value v) { values_[name] = std::move(v); }
    // Launch-time override (`--setting name=value`): the value is read as JSON when it parses,
    // else as a string. Overrides win over the file.
    void set_override(const std::string& name, Value v) { overrides_[name] = std::move(v); }
    static Value parse_override_value(const std::string& text);

private:
    const Value* find(const std::string& name) const;
    std::map<std::string, Value> values_;
    std::map<std::string, Value> overrides_;
};

}  // namespace eng
