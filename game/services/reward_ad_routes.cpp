/*
 * Turns a sales channel and a platform into the ad provider and unit ids to use.
 * installed_channel() settles the channel, from the installer package where that can be asked and
 * otherwise from the stamped project setting. resolve() then reads the route file afresh and
 * leaves the lookup to resolve_in(), which works on any given document. Missing or wrongly typed
 * entries fall back to an empty object or a default text, so they end in no route or in empty ids.
 */
#include "game/services/reward_ad_routes.h"

#include <array>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/core/project_config.h"
#include "engine/core/system.h"
#include "engine/io/files.h"

namespace varnhold {

namespace {

using nlohmann::json;

// Stores whose channel is fixed by the package name alone.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> INSTALLER_CHANNELS{{
    {"com.android.vending", "google_play"},
    {"com.sec.android.app.samsungapps", "samsung_galaxy"},
    {"com.amazon.venezia", "amazon_appstore"},
    {"com.xiaomi.mipicks", "xiaomi_getapps_global"},
    {"com.xiaomi.market", "xiaomi_cn"},
    {"com.huawei.appmarket", "huawei_cn"},
    {"com.hihonor.appmarket", "honor_cn"},
    {"com.tencent.android.qqdownloader", "myapp_cn"},
    {"com.taptap", "taptap_cn"},
}};

std::string text_in(const json& object, const char* key, const std::string& fallback) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Returns a reference into the argument or to a shared empty object, so calls can be nested
// without checks between them. The caller must keep the document alive while using the result.
const json& object_in(const json& object, const std::string& key) {
    static const json EMPTY = json::object();
    if (!object.is_object()) return EMPTY;
    auto it = object.find(key);
    return it != object.end() && it->is_object() ? *it : EMPTY;
}

}  // namespace

json VarnholdRewardAdRoutes::config() {
    const std::string path = eng::files::data_path(ROUTE_FILE);
    auto doc = eng::files::read_json(path);
    if (doc && doc->is_object()) return std::move(*doc);
    // Missing is normal for a build without ads; a file that is there but unusable is worth a line.
    if (eng::files::exists(path)) eng::log_warning("ads: the route file is no JSON object; no rewarded ads");
    return json::object();
}

std::function<std::optional<std::string>()>& VarnholdRewardAdRoutes::installer_query() {
    // One slot for the whole program, empty until something is assigned through the returned
    // reference.
    static std::function<std::optional<std::string>()> query;
    return query;
}

std::string VarnholdRewardAdRoutes::installed_channel() {
    const std::string stamped = eng::system<eng::ProjectConfig>().get_string(CHANNEL_SETTING, NO_CHANNEL);
    // The query is tested before the call below, because calling an empty std::function throws.
    if (eng::os::platform_name() != "Android" || !installer_query()) return stamped;
    const std::optional<std::string> installer = installer_query()();
    if (!installer) return stamped;
    return channel_for_installer(*installer, stamped);
}

std::string VarnholdRewardAdRoutes::channel_for_installer(std::string_view installer, std::string_view stamped) {
    // A store in the table overrides the stamp.
    for (const auto& [package, channel] : INSTALLER_CHANNELS)
        if (installer == package) return std::string(channel);
    // These packages serve two channels, so the stamp decides: "oppo_global" is kept, and anything
    // else, "none" included, becomes "oppo_cn".
    if (installer == "com.oppo.market" || installer == "com.heytap.market")
        return stamped == "oppo_global" ? "oppo_global" : "oppo_cn";
    if (installer == "com.bbk.appstore") return stamped == "vivo_global" ? "vivo_global" : "vivo_cn";
    return std::string(stamped);
}

AdRoute VarnholdRewardAdRoutes::resolve(const std::string& platform, const std::string& channel, bool test_ads) {
    return resolve_in(config(), platform, channel, test_ads);
}

AdRoute VarnholdRewardAdRoutes::resolve_in(const json& config, const std::string& platform, const std::string& channel,
                                           bool test_ads) {
    AdRoute none;
    none.channel = channel;
    const json& entry = object_in(object_in(config, "channels"), channel);
    // The channel must be listed for this very platform; an entry without a platform text matches
    // only an empty platform name.
    if (entry.empty() || text_in(entry, "platform", "") != platform) return none;

    AdRoute route;
    route.provider = text_in(entry, "provider", NO_CHANNEL);
    route.channel = channel;
    // Ids sit under the provider and then the platform, apart from the channel entry, so channels
    // with the same provider share them.
    const json& ids = object_in(object_in(config, route.provider), platform);
    auto forced = entry.find("test_ads");
    // The file can only switch testing on: "test_ads": false does not undo a true from the caller.
    route.test_ads = test_ads || (forced != entry.end() && forced->is_boolean() && forced->get<bool>());
    route.app_id = text_in(ids, "app_id", "");
    // Only "admob" changes to the test unit. Other providers keep "rewarded_id" and carry just the
    // flag.
    const bool test_unit = route.test_ads && route.provider == "admob";
    route.rewarded_id = text_in(ids, test_unit ? "test_rewarded_id" : "rewarded_id", "");
    return route;
}

}  // namespace varnhold
