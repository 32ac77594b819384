#pragma once
// Which ad network serves the rewarded ads of this copy, and with which units: the sales channel
// of the installed copy looked up in the packaged route file `config/ads.json`. No state.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace varnhold {

// The answer of a route lookup. `provider` "none" means no route: only `channel` is then set.
struct AdRoute {
    std::string provider = "none";
    std::string channel;
    bool test_ads = false;
    std::string app_id;       // carried along; the adapter does not read it
    std::string rewarded_id;  // the test unit when testing with "admob"

    bool has_route() const { return provider != "none"; }
    bool operator==(const AdRoute&) const = default;
};

class VarnholdRewardAdRoutes {
public:
    static constexpr const char* ROUTE_FILE = "config/ads.json";  // in the packaged data folder
    static constexpr const char* CHANNEL_SETTING = "distribution/channel";
    static constexpr const char* NO_CHANNEL = "none";

    // The parsed route file; an empty object when it is missing or holds no JSON object.
    static nlohmann::json config();
    // The sales channel of this copy: the store that installed it where that is known (Android),
    // else the channel stamped into `distribution/channel` ("none" when unset).
    static std::string installed_channel();
    // The installer package's channel; packages not in the table (or none) keep the stamped one.
    static std::string channel_for_installer(std::string_view installer, std::string_view stamped);
    // The route of `channel` on `platform` ("Android", "iOS", ...) read from the route file.
    static AdRoute resolve(const std::string& platform, const std::string& channel, bool test_ads);
    // The same against a given route document (anything but an object gives no route).
    static AdRoute resolve_in(const nlohmann::json& config, const std::string& platform, const std::string& channel,
                              bool test_ads);

    // The Android bridge: the installer package name of this copy, none when it cannot be asked.
    // Unset on every platform without one, so the stamped channel stands.
    static std::function<std::optional<std::string>()>& installer_query();
};

}  // namespace varnhold
