#include "game/boot.h"

#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/io/files.h"
#include "engine/scene/scene_registry.h"

namespace varnhold {

void load_project_settings() { eng::settings().load_file(eng::files::data_path("project.json")); }

bool boot(eng::App& app) {
    eng::NodeTree& tree = app.tree();
    // Until the menu exists the game opens on an empty scene.
    auto& scenes = eng::SceneRegistry::instance();
    if (!scenes.has("scenes/empty")) scenes.register_scene("scenes/empty", [] { return std::make_unique<eng::Node>("Empty"); });
    tree.switch_scene("scenes/empty");
    return true;
}

}  // namespace varnhold
