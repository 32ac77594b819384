#pragma once
// This installation's random id, the one configuration request of the run, and the cached answer.
// Runs as the node "RemoteConfig" under the scene root.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/signal.h"
#include "engine/core/value.h"
#include "engine/net/http_request.h"
#include "engine/scene/node.h"

namespace varnhold {

class RemoteConfig : public eng::Node {
public:
    static constexpr const char* NODE_NAME = "RemoteConfig";
    static constexpr const char* ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    static constexpr int CONFIG_SCHEMA = 1;
    static constexpr double CONFIG_TIMEOUT = 5.0;
    static constexpr size_t MAX_ANSWER_BYTES = 64 * 1024;
    static constexpr const char* ID_FILE = "install_id.txt";
    static constexpr const char* CACHE_FILE = "remote_config.json";
    // Project setting holding the service base address (host plus "/quillane"). It is a build
    // setting: release builds set it; empty, the default, means no request is made.
    static constexpr const char* BASE_URL_SETTING = "varnhold/remote_config/base_url";
    static constexpr const char* DEFAULT_BASE_URL = "";

    using Values = std::map<std::string, eng::Value>;
    static const Values& defaults();

    RemoteConfig();

    // The value in force, else its default, else nil.
    eng::Value get_value(const std::string& key) const;
    const Values& values() const { return values_; }

    // Made and stored on first need; kept for the run.
    const std::string& install_id();
    // The one request of the run; nothing when the base address is empty or one is under way.
    void refresh();
    bool request_under_way() const { return request_.busy(); }

    eng::Signal<> changed;

    // Pure rules, public for tests.
    static std::string install_id_from_bytes(const std::vector<uint8_t>& bytes);
    static bool is_valid_install_id(std::string_view text);
    // The keys taken from a "config" object: {"test_mode": bool} or {} (nullopt: not an object).
    static std::optional<nlohmann::json> taken_keys(const nlohmann::json& config);
    // The keys taken from an answer body, when it is a valid schema-1 answer.
    static std::optional<nlohmann::json> parse_answer(std::string_view body);

protected:
    void on_ready() override;
    void on_frame(double dt) override;

private:
    void read_cache();
    void on_answer(const eng::HttpResult& result);
    static Values overlay(const nlohmann::json& taken);

    Values values_;
    std::string install_id_;
    eng::HttpRequest request_;
};

}  // namespace varnhold
