#pragma once
// The player's language choice (auto / zh_CN / en), the translation locale it sets, and its file.
// Runs as the node "Localization" under the scene root.
#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/locale/translation_service.h"
#include "engine/scene/node.h"

namespace varnhold {

class VarnholdLocale : public eng::Node {
public:
    static constexpr const char* NODE_NAME = "Localization";
    static constexpr const char* AUTO = "auto";
    static constexpr const char* CHINESE = "zh_CN";
    static constexpr const char* ENGLISH = "en";
    static constexpr std::array<std::string_view, 3> LANGUAGES{AUTO, CHINESE, ENGLISH};
    static constexpr const char* FILE_NAME = "varnhold_language.json";

    // Uses the global translation service, which it loads from data/locale and puts behind
    // eng::tr() unless it already holds catalogues.
    VarnholdLocale();
    explicit VarnholdLocale(eng::TranslationService& service);

    const std::string& language() const { return language_; }
    std::string resolved_locale() const;
    bool is_chinese() const { return resolved_locale() == CHINESE; }
    void set_language(std::string_view language);
    void apply();

    // Translation for code with no interface node at hand.
    static std::string text(std::string_view source);

    // The language stored in a file's text ("auto" for anything unusable).
    static std::string parse_language(const std::string& text);

protected:
    void on_ready() override;

private:
    static std::string language_in(const nlohmann::json& doc);
    void read_file();
    void write_file();

    eng::TranslationService& service_;
    std::string language_ = AUTO;
};

}  // namespace varnhold
