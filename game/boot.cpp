#include "game/boot.h"

#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/io/files.h"
#include "engine/scene/scene_registry.h"
#include "game/game_session.h"

namespace varnhold {

void load_project_settings() { eng::settings().load_file(eng::files::data_path("project.json")); }

void install_global_services(eng::NodeTree& tree) {
    eng::Node* root = tree.root();
    // Each service stands alone at start; they find each other by name later.
    if (!root->find_child(GameSession::NODE_NAME)) root->make_child<GameSession>();
}

bool boot(eng::App& app) {
    eng::NodeTree& tree = app.tree();
    install_global_services(tree);
    // Until the menu exists the game opens on an empty scene.
    auto& scenes = eng::SceneRegistry::instance();
    if (!scenes.has("scenes/empty")) scenes.register_scene("scenes/empty", [] { return std::make_unique<eng::Node>("Empty"); });
    tree.switch_scene("scenes/empty");
    return true;
}

}  // namespace varnhold
