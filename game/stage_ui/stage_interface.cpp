#include "game/stage_ui/stage_interface.h"

#include "engine/core/translate.h"
#include "engine/render/camera_node.h"
#include "game/hero/camera_controls.h"
#include "game/hero/player.h"
#include "game/hero/varnhold_follow_camera.h"
#include "game/hero/varnhold_virtual_joystick.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui_images.h"
#include "game/campaign/resource_costs.h"
#include "game/services/varnhold_locale.h"

namespace varnhold {

namespace {

const eng::Color UI_WOOD = eng::color_hex("#a96f3c");
const eng::Color UI_WOOD_DARK = eng::color_hex("#6b4226");
const eng::Color UI_GROWTH = eng::color_hex("#5f9e52");
const eng::Color UI_TEXT_LIGHT = eng::color_hex("#fff5df");
const eng::Color UI_GOLD = eng::color_hex("#e6b84a");
const eng::Color UI_PARCHMENT = eng::color_hex("#f2e3c4");

std::shared_ptr<eng::FlatStyle> make_flat_style(eng::Color fill, eng::Color border, float border_width = 2,
                                                float corner_radius = 10, float content_margin = 10) {
    auto s = std::make_shared<eng::FlatStyle>();
    s->fill = fill;
    s->border_color = border;
    s->set_border_width_all(border_width);
    s->set_corner_radius_all(corner_radius);
    s->set_content_margin_all(content_margin);
    return s;
}

std::shared_ptr<eng::Theme> make_stage_theme() {
    auto t = std::make_shared<eng::Theme>();
    t->default_font = eng::Theme::fallback_font();
    t->default_font_size = 18;
    t->set_color("TextLabel", "font_color", UI_TEXT_LIGHT);
    t->set_style("PanelBox", "panel", make_flat_style({0.42f, 0.26f, 0.15f, 0.86f}, UI_WOOD_DARK, 3, 12, 12));
    for (const char* state : {"normal", "hover", "focus"})
        t->set_style("Button", state, make_flat_style(UI_WOOD, UI_WOOD_DARK));
    t->set_style("Button", "pressed", make_flat_style(UI_WOOD_DARK, UI_WOOD_DARK));
    for (const char* c : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        t->set_color("Button", c, UI_TEXT_LIGHT);
    return t;
}

void restyle(eng::Button& button, eng::Color fill, eng::Color border) {
    for (const char* state : {"normal", "hover", "focus"})
        button.set_style_override(state, make_flat_style(fill, border));
}

// Stand-in weapon icons: a coloured disc per weapon.
eng::Image icon_picture(eng::Color colour) {
    constexpr int SIZE = 48;
    eng::Image img(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const float dx = x - SIZE / 2.0f + 0.5f, dy = y - SIZE / 2.0f + 0.5f;
            if (dx * dx + dy * dy < (SIZE / 2.0f - 3) * (SIZE / 2.0f - 3)) img.set_pixel(x, y, colour);
        }
    return img;
}

}  // namespace

VarnholdResourceBar::VarnholdResourceBar() : eng::RowBox() {
    set_name("ResourceBar");
    label_ = make_child<eng::TextLabel>();
}

void VarnholdResourceBar::set_resources(const ResourceBundle& values, bool compact) {
    std::string text;
    for (ResourceKind kind : KEYS) {
        const int64_t amount = values.get(kind);
        if (compact && amount == 0) continue;
        if (!text.empty()) text += "  ";
        text += VarnholdLocale::text(resource_source_name(kind)) + " " + std::to_string(amount);
    }
    shown_ = text;
    label_->set_text(text);
}

eng::Widget* StageInterface::build_screen(eng::WorldNode& stage, int layer, const char* name) {
    auto* canvas = stage.make_child<eng::ScreenLayer>(layer, name);
    auto* screen = canvas->make_child<eng::Widget>("Screen");
    screen->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    screen->set_pointer_mode(eng::PointerMode::Pass);
    screen->set_theme(varnhold_theme);
    if (layer == MODAL_LAYER) modal_canvas = canvas;
    return screen;
}

void StageInterface::build(eng::WorldNode& stage) {
    for (size_t i = 0; i < HERO_WEAPON_ICONS.size(); ++i) {
        const eng::Color colour = i == 2 ? eng::color_hex("#c8ccd4") : i == 1 ? eng::color_hex("#8a5a2b") : UI_GOLD;
        eng::Texture::register_stand_in(std::string(HERO_WEAPON_ICONS[i]), [colour] { return icon_picture(colour); });
    }
    varnhold_theme = make_stage_theme();
    eng::Widget* interface_screen = build_screen(stage, INTERFACE_LAYER, "InterfaceLayer");
    build_header(*interface_screen);
    build_combat_controls(*build_screen(stage, COMBAT_LAYER, "CombatLayer"));
    build_placement_bar(*build_screen(stage, PLACEMENT_LAYER, "PlacementLayer"));
    build_chapter_panel(*build_screen(stage, MODAL_LAYER, "ModalUI"));
    build_camera(stage, *interface_screen);
}

void StageInterface::build_header(eng::Widget& screen) {
    auto* header = screen.make_child<eng::PanelBox>("Header");
    header->place(eng::Anchors::at(0, 0), {16, 12}, {620, 0});
    auto* column = header->make_child<eng::ColumnBox>();
    wave_label = column->make_child<eng::TextLabel>(VarnholdLocale::text("建设阶段"), "WaveLabel");
    resource_bar = column->make_child<VarnholdResourceBar>();
    resource_label = column->make_child<eng::TextLabel>("", "ResourceLabel");
    status_label = column->make_child<eng::TextLabel>("", "StatusLabel");
    status_label->set_wrap(true);
    boss_bar = screen.make_child<eng::PanelBox>("BossBar");
    boss_bar->place(eng::Anchors::at(0.5f, 0), {-220, 12}, {440, 0});
    boss_bar->make_child<eng::TextLabel>("", "BossName");
    boss_bar->set_visible(false);
}

void StageInterface::build_combat_controls(eng::Widget& screen) {
    combat_ui_controls = screen.make_child<eng::Widget>("CombatControls");
    combat_ui_controls->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    combat_ui_controls->set_pointer_mode(eng::PointerMode::Pass);
    virtual_joystick = combat_ui_controls->make_child<VarnholdVirtualJoystick>();
    virtual_joystick->place(eng::Anchors::fill(), {0, 0}, {0, 0});
    auto* slots = combat_ui_controls->make_child<eng::RowBox>("WeaponSlots");
    slots->place(eng::Anchors::at(1, 1), {-420, -96}, {400, 80});
    for (size_t i = 0; i < weapon_buttons.size(); ++i) {
        eng::Button* b = slots->make_child<eng::Button>("", "WeaponSlot" + std::to_string(i + 1));
        b->set_min_size({76, 76});
        auto* icon = b->make_child<eng::ImageView>("Icon");
        icon->place(eng::Anchors::fill(), {8, 8}, {-8, -8});
        icon->set_pointer_mode(eng::PointerMode::Ignore);
        weapon_buttons[i] = b;
    }
    auto* toggles = combat_ui_controls->make_child<eng::ColumnBox>("Toggles");
    toggles->place(eng::Anchors::at(1, 0.5f), {-112, -90}, {96, 180});
    auto_attack_button = toggles->make_child<eng::Button>("", "AutoAttackButton");
    auto_attack_button->set_min_size({96, 72});
    mount_button = toggles->make_child<eng::Button>("", "MountButton");
    mount_button->set_min_size({96, 72});
    mount_button->set_visible(false);
}

void StageInterface::build_placement_bar(eng::Widget& screen) {
    placement_panel = screen.make_child<eng::PanelBox>("PlacementPanel");
    placement_panel->place(eng::Anchors::at(0.5f, 1), {-200, -96}, {400, 80});
    placement_panel->join_group(PLACEMENT_UI_GROUP);
    start_button = placement_panel->make_child<eng::Button>("", "StartButton");
    restyle(*start_button, UI_GROWTH, UI_WOOD_DARK);
}

void StageInterface::build_chapter_panel(eng::Widget& screen) {
    chapter_panel = screen.make_child<eng::PanelBox>("ChapterIntro");
    chapter_panel->place(eng::Anchors::at(0.5f, 0.5f), {-300, -160}, {600, 0});
    chapter_panel->join_group(PLACEMENT_UI_GROUP);
    auto* column = chapter_panel->make_child<eng::ColumnBox>();
    chapter_title_label = column->make_child<eng::TextLabel>("", "Title");
    chapter_title_label->set_font_size_override("font_size", 30);
    chapter_body_label = column->make_child<eng::TextLabel>("", "Body");
    chapter_body_label->set_wrap(true);
    auto* enter = column->make_child<eng::Button>(VarnholdLocale::text("进入新地区"), "EnterButton");
    eng::PanelBox* panel = chapter_panel;
    enter->pressed.connect([panel] { panel->set_visible(false); });
    chapter_panel->set_visible(false);
}

void StageInterface::build_camera(eng::WorldNode& stage, eng::Widget& screen) {
    auto rig = std::make_unique<VarnholdFollowCamera>();
    rig->target_path = std::string("../") + Player::NODE_NAME;
    camera_rig = static_cast<VarnholdFollowCamera*>(stage.add_child(std::move(rig)));
    stage_camera = camera_rig->make_child<eng::CameraNode>("Camera");
    stage_camera->set_position({0, CAMERA_HEIGHT, CAMERA_DISTANCE});
    stage_camera->set_rotation({CAMERA_PITCH_DEG * 0.0174532925f, 0.0f, 0.0f});
    stage_camera->set_fov(CAMERA_FOV);
    stage_camera->make_current();
    camera_rig->setup_camera(stage_camera);
    auto controls = std::make_unique<CameraControls>();
    controls->rig = camera_rig;
    camera_controls = static_cast<CameraControls*>(screen.add_child(std::move(controls)));
}

void StageInterface::apply_weapon_slot_style(eng::Button& button, bool selected) const {
    if (selected)
        restyle(button, UI_GOLD, UI_WOOD_DARK);
    else
        restyle(button, UI_WOOD, UI_WOOD_DARK);
}

void StageInterface::apply_toggle_button_style(eng::Button& button, bool enabled) const {
    if (enabled)
        restyle(button, UI_GROWTH, UI_WOOD_DARK);
    else
        restyle(button, UI_PARCHMENT * eng::Color(0.6f, 0.6f, 0.6f, 1.0f), UI_WOOD_DARK);
}

void StageInterface::show_build_phase(bool build_phase) {
    if (placement_panel) placement_panel->set_visible(build_phase);
    if (combat_ui_controls) combat_ui_controls->set_visible(!build_phase);
}

void StageInterface::set_start_stage(int stage) {
    if (start_button) start_button->set_text(eng::tr_format("开始第%d关", {stage}));
}

void StageInterface::set_status(const std::string& text) {
    if (status_label) status_label->set_text(text);
}

bool StageInterface::placement_ui_contains(const eng::NodeTree& tree, glm::vec2 point) const {
    for (eng::Node* n : tree.group_members(PLACEMENT_UI_GROUP)) {
        auto* w = dynamic_cast<eng::Widget*>(n);
        if (w && w->is_shown() && w->global_rect().has_point(point)) return true;
    }
    return false;
}

void StageInterface::hide_boss_bar() {
    if (boss_bar) boss_bar->set_visible(false);
}

}  // namespace varnhold
