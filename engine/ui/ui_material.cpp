/*
 * Numbers shaders built from source with an atomic counter starting at 1, and finds material
 * parameters by name, null when unset.
 */
#include "engine/ui/ui_material.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<uint64_t> g_next{1};
}

UiShader::UiShader(std::string source) : source_(std::move(source)), serial_(g_next++) {}

const UiParam* UiMaterial::param(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}

}  // namespace eng
