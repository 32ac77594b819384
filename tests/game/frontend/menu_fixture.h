#pragma once
// A headless tree with the global services, the menu and stage scenes and the interface, on fresh
// per-user folders and the packaged data (translations, sound manifest, ad routes).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../services/service_fixture.h"
#include "engine/core/os.h"
#include "engine/core/project_config.h"
#include "engine/core/system.h"
#include "engine/scene/tree.h"
#include "engine/ui/interface.h"
#include "game/boot.h"
#include "game/frontend/varnhold_main_menu.h"
#include "game/services/remote_config.h"
#include "game/stage/varnhold_stage.h"

namespace vh_test {

class MenuTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        eng::files::set_data_dir(VH_DATA_DIR);
        eng::system<eng::ProjectConfig>().set_override(varnhold::RemoteConfig::BASE_URL_SETTING, eng::Value(""));
        eng::os::set_debug_build_override(1);
        eng::os::set_locale_override("zh");  // "auto" then shows the Chinese source texts
        varnhold::register_stage_scenes();
        varnhold::register_frontend_scenes();
        varnhold::install_global_services(tree);
        eng::Interface::install(tree);
    }
    void TearDown() override {
        eng::os::set_debug_build_override(-1);
        eng::os::set_locale_override("");
        eng::system<eng::ProjectConfig>().set_override(varnhold::RemoteConfig::BASE_URL_SETTING, eng::Value(""));
        varnhold::VarnholdMainMenu::reopen_settings_after_reload() = false;
        ServiceTest::TearDown();
    }
    // Switches to the menu scene and runs its first frame.
    varnhold::VarnholdMainMenu* open_menu() {
        tree.switch_scene(varnhold::VarnholdMainMenu::SCENE_PATH);
        frames(tree, 1);
        return menu();
    }
    varnhold::VarnholdMainMenu* menu() const { return dynamic_cast<varnhold::VarnholdMainMenu*>(tree.current_scene()); }
    void write_progress(const nlohmann::json& record) { write_text(user / "varnhold_progress.json", record.dump()); }
    template <class T = eng::Widget>
    T* page_part(const char* name) const {
        eng::Widget* page = menu() ? menu()->open_page() : nullptr;
        return page ? dynamic_cast<T*>(page->find_descendant(name)) : nullptr;
    }

    eng::NodeTree tree;
};

}  // namespace vh_test
