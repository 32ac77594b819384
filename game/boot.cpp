#include "game/boot.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/project_config.h"
#include "engine/io/files.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/theme.h"
#include "game/assets/standin_assets.h"
#include "game/audio_director.h"
#include "game/game_session.h"
#include "game/remote_config.h"
#include "game/ui/display_settings.h"
#include "game/varnhold_locale.h"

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
    // Until the menu exists the game opens on an empty scene.
    auto& scenes = eng::system<eng::SceneRegistry>();
    if (!scenes.has("scenes/empty")) scenes.register_scene("scenes/empty", [] { return std::make_unique<eng::Node>("Empty"); });
    tree.switch_scene("scenes/empty");
    return true;
}

}  // namespace varnhold
