// The tester's page of the main menu: a campaign stage with added resources and a chosen hero,
// launched into the real progress, and the two-press reset of the save.
#include <array>

#include "engine/core/translate.h"
#include "engine/scene/tree.h"
#include "game/campaign/resource_kind.h"
#include "game/frontend/menu_style.h"
#include "game/frontend/varnhold_main_menu.h"
#include "game/hero/hero_growth.h"
#include "game/services/remote_config.h"
#include "game/stage_ui/stage_style_kit.h"

namespace varnhold {

namespace {

using P = MenuPalette;
constexpr int MAX_ADDITION = 999999;
constexpr int FILL_ADDITION = 9999;
// Must equal input_name("stage"). read_test_inputs looks for this field to tell the tester's page
// from any other open page.
constexpr const char* STAGE_INPUT = "Input_stage";

// The id is both the key in the growth record and the end of the field's widget name; the label is
// passed to tr when the page is built.
struct GrowthInput {
    std::string_view id;
    const char* label;
};
// The hero's growth ids in the page's order, with their labels.
constexpr std::array<GrowthInput, 10> GROWTH_INPUTS{{
    {"power", "攻击强化"}, {"haste", "攻击速度"}, {"speed", "移动速度"}, {"vitality", "生命强化"},
    {"multi_arrow", "多重箭"}, {"pierce_arrow", "破甲重箭"}, {"explosive_arrow", "爆裂箭"},
    {"sword_sweep", "横扫千军"}, {"sword_heavy", "破阵重斩"}, {"sword_guard", "护身刀势"},
}};
// Matched by position with RESOURCE_STOCK_ORDER, so the two must be reordered together. A missing
// name would leave a null pointer at the end of the array.
constexpr std::array<const char*, RESOURCE_KIND_COUNT> RESOURCE_NAMES{"木材", "石料", "铁矿", "火药", "玄铁", "灵晶", "铜钱"};

// The one place where field names are made: "power" becomes "Input_power". Building, filling and
// reading the page all find fields this way.
std::string input_name(std::string_view id) { return "Input_" + std::string(id); }

// Adds two widgets, a label and its field, so a grid of 2 columns holds one input per row and a
// grid of 4 holds two. The range is set before the value.
eng::NumberField* add_input(eng::Widget& grid, const std::string& label, std::string_view id, int lo, int hi, int value) {
    auto* text = grid.make_child<eng::TextLabel>(label, "Label_" + std::string(id));
    text->set_v_flags(eng::SIZE_ALIGN_CENTER);
    auto* field = grid.make_child<eng::NumberField>(input_name(id));
    field->set_range(lo, hi);
    field->set_value(value);
    field->set_min_size({130, 34});
    return field;
}

eng::TextLabel* heading(eng::Widget& parent, const std::string& text) {
    auto* label = parent.make_child<eng::TextLabel>(text, "Heading");
    set_label_look(*label, P::WOOD_DARK, 20);
    label->set_font_override("font", make_bold_font(0.5f));
    return label;
}

// Gives the fallback when the page has no widget of that name or when it is not a number field.
int field_value(const eng::Widget& page, std::string_view id, int fallback) {
    auto* field = dynamic_cast<eng::NumberField*>(page.find_descendant(input_name(id)));
    return field ? field->value() : fallback;
}

}  // namespace

// The gate is asked again at opening, so an entry button still on screen is not enough to get in.
void VarnholdMainMenu::show_test_page() {
    if (!test_entry_allowed()) return;
    eng::Widget* body = create_page_shell(eng::tr("测试模式"), eng::tr("配置关卡、资源、英雄与技能，进入后保存到当前存档"));
    build_test_page(*body);
}

void VarnholdMainMenu::build_test_page(eng::Widget& body) {
    body.set_constant_override("separation", 8);
    auto* stage_row = body.make_child<eng::RowBox>("StageRow");
    // The field takes 1 to 80, so a selected stage beyond that is pulled in: 95 would start as 80.
    add_input(*stage_row, eng::tr("测试关卡"), "stage", 1, 80, std::clamp(selected_stage_, 1, 80))
        ->set_tooltip(eng::tr("可直接输入 1～80"));
    auto* hint = body.make_child<eng::TextLabel>(
        eng::tr("资源在当前库存上追加；英雄等级和技能覆盖存档中的值。进入测试关卡即写入当前存档。"), "Hint");
    hint->set_wrap(true);
    set_label_look(*hint, P::WOOD, 15);

    auto* sections = body.make_child<eng::RowBox>("Sections");
    sections->set_constant_override("separation", 28);
    auto* resources = sections->make_child<eng::ColumnBox>("Resources");
    heading(*resources, eng::tr("资源追加"));
    auto* resource_grid = resources->make_child<eng::GridBox>(2, "ResourceGrid");
    for (size_t i = 0; i < RESOURCE_STOCK_ORDER.size(); ++i)
        add_input(*resource_grid, eng::tr_format("%s追加", {eng::tr(RESOURCE_NAMES[i])}),
                  resource_kind_id(RESOURCE_STOCK_ORDER[i]), 0, MAX_ADDITION, 0);
    auto* hero = sections->make_child<eng::ColumnBox>("Hero");
    hero->set_h_flags(eng::SIZE_EXPAND_FILL);
    heading(*hero, eng::tr("英雄与技能"));
    auto* hero_grid = hero->make_child<eng::GridBox>(4, "HeroGrid");
    add_input(*hero_grid, eng::tr("英雄等级"), "hero_level", 1, 99, std::clamp(progress_.hero_level, 1, 99));
    // Brings an older record to the current growth ids first, so that its bow skills appear in the
    // fields below.
    const HeroGrowth growth = migrate_bow_growth(progress_.hero_growth);
    for (const GrowthInput& g : GROWTH_INPUTS) {
        // A growth with no cap, or one above 999, gets 999; a cap of 5 stays 5. The same number
        // limits both the stored count and the field.
        const int cap = std::min(growth_cap(g.id).value_or(999), 999);
        add_input(*hero_grid, eng::tr(g.label), g.id, 0, cap, static_cast<int>(read_growth_count(growth, g.id, cap)));
    }

    auto* actions = body.make_child<eng::RowBox>("Actions");
    actions->set_constant_override("separation", 14);
    auto* fill = actions->make_child<eng::Button>(eng::tr("每种追加 9999"), "FillResources");
    // The page is looked up at the press instead of being captured. Each resource field is set to
    // 9999, replacing what was typed, not adding to it.
    fill->pressed.connect_to(this, [this] {
        eng::Widget* page = open_page();
        for (ResourceKind kind : RESOURCE_STOCK_ORDER)
            if (auto* f = page ? dynamic_cast<eng::NumberField*>(page->find_descendant(input_name(resource_kind_id(kind))))
                               : nullptr)
                f->set_value(FILL_ADDITION);
    });
    auto* launch = actions->make_child<eng::Button>(eng::tr("进入测试关卡"), "LaunchTest");
    // The launch goes ahead only if the inputs could be read from an open tester's page.
    launch->pressed.connect_to(this, [this] {
        TestLaunchInputs inputs;
        if (read_test_inputs(inputs)) enter_test_stage(inputs);
    });
    auto* reset = actions->make_child<eng::Button>(eng::tr("重置"), RESET_BUTTON);
    reset->set_tooltip(eng::tr("清除所有存档（关卡、英雄、资源、建筑及备份），保留音频与语言设置"));
    reset->set_style_override("normal", menu_flat_box(P::RED, P::WOOD_DARK, 2, 14, 3, 8));
    reset->set_style_override("hover", menu_flat_box(lightened(P::RED, 0.15f), P::GOLD, 3, 14, 5, 8));
    for (const char* c : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        reset->set_color_override(c, eng::color_hex("#fff3d6"));
    for (eng::Button* b : {fill, launch, reset}) b->set_min_size({170, 46});
    // Capturing the button is sound because the signal belongs to that same button and cannot fire
    // after it is gone.
    reset->pressed.connect_to(this, [this, reset] { request_clear_save(*reset); });

    // Starts empty. request_clear_save finds it by name and writes there which files could not be
    // deleted.
    auto* message = body.make_child<eng::TextLabel>("", RESET_MESSAGE);
    set_label_look(*message, P::RED, 16);
    // Without a tree or the service, the line is still shown, with an empty id.
    auto* remote = tree() ? tree()->root()->find_child_of<RemoteConfig>(RemoteConfig::NODE_NAME) : nullptr;
    auto* id_line = body.make_child<eng::TextLabel>(
        eng::tr_format("本机安装 ID：%s", {remote ? remote->install_id() : std::string()}), "InstallIdLine");
    set_label_look(*id_line, P::WOOD, 15);
}

// Copies the fields of the open page into out. Returns false, leaving out untouched, when no page
// is open or the open one has no stage field, as with the hero page.
bool VarnholdMainMenu::read_test_inputs(TestLaunchInputs& out) const {
    const eng::Widget* page = open_page();
    if (!page || !page->find_descendant(STAGE_INPUT)) return false;
    out.stage = field_value(*page, "stage", selected_stage_);
    out.hero_level = field_value(*page, "hero_level", 1);
    // Additions and growth are emptied first, so a struct used before carries nothing over.
    out.additions = ResourceBundle();
    for (ResourceKind kind : RESOURCE_STOCK_ORDER) out.additions.set(kind, field_value(*page, resource_kind_id(kind), 0));
    out.hero_growth.clear();
    // Zeros are written too, so all ten growth ids are present and a field set to 0 is passed on
    // as 0, not left out.
    for (const GrowthInput& g : GROWTH_INPUTS) out.hero_growth[std::string(g.id)] = eng::Value(field_value(*page, g.id, 0));
    return true;
}

}  // namespace varnhold
