#include "game/boot.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/core/project_config.h"
#include "engine/io/files.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/gl_painter.h"
#include "engine/ui/interface.h"
#include "engine/ui/theme.h"
#include "game/assets/standin_assets.h"
#include "game/campaign/game_session.h"
#include "game/frontend/varnhold_main_menu.h"
#include "game/services/audio_director.h"
#include "game/services/desktop_ad_plugin.h"
#include "game/services/display_settings.h"
#include "game/services/remote_config.h"
#include "game/services/reward_ad_service.h"
#include "game/services/varnhold_locale.h"
#include "game/stage/varnhold_stage.h"

namespace varnhold {

namespace {

template <class Service>
void install(eng::Node* root) {
    if (!root->find_child(Service::NODE_NAME)) root->make_child<Service>();
}

}  // namespace

void load_project_settings() { eng::system<eng::ProjectConfig>().load_file(eng::files::data_path("project.json")); }

void install_global_services(eng::NodeTree& tree) {
    eng::Node* root = tree.root();
    // Each service stands alone at start; they find each other by name later.
    install<AudioDirector>(root);
    install<VarnholdLocale>(root);
    install<DisplaySettings>(root);
    install<RemoteConfig>(root);
    install<GameSession>(root);
}

bool boot(eng::App& app) {
    // Before any scene loads a model by path, so missing files fall back to their stand-ins.
    register_standin_assets();
    eng::Theme::set_fallback_font_path("assets/fonts/NotoSansSC-VF.ttf");
    // No sound device (headless, or none opens) leaves the mixer on its silent frame-driven output.
    eng::AudioMixer& mixer = eng::system<eng::AudioMixer>();
    mixer.open_device(app.headless());
    app.add_shutdown_hook([&mixer] { mixer.close_device(); });

    eng::NodeTree& tree = app.tree();
    install_global_services(tree);
    // The interface draws over the world wherever there is a renderer.
    eng::Interface* ui = eng::Interface::install(tree);
    if (auto* renderer = tree.get_service<eng::Renderer>()) eng::attach_interface(*renderer, *ui);
    // The desktop has no ads library: its stand-in serves a channel that routes ads here.
    if (eng::os::has_feature("pc"))
        RewardAdService::plugin_factory() = [](eng::Node& host) { return std::make_unique<DesktopAdPlugin>(host); };
    register_stage_scenes();
    register_frontend_scenes();
    return tree.switch_scene(VarnholdMainMenu::SCENE_PATH);
}

}  // namespace varnhold
