// The main menu's hero and codex pages, built afresh at each opening (so in the current language).
#include "engine/core/format.h"
#include "engine/core/translate.h"
#include "engine/ui/ui_images.h"
#include "game/frontend/codex_table.h"
#include "game/frontend/hero_stats.h"
#include "game/frontend/menu_style.h"
#include "game/frontend/varnhold_main_menu.h"
#include "game/stage_ui/stage_style_kit.h"

namespace varnhold {

namespace {

using P = MenuPalette;
constexpr const char* HERO_PORTRAIT = "assets/ui/ui_portrait_shenqing.png";

// Returns the new label, so that a caller can go on to set its font, wrapping or alignment.
eng::TextLabel* add_label(eng::Widget& parent, const std::string& text, int size, eng::Color color,
                          const char* name) {
    auto* label = parent.make_child<eng::TextLabel>(text, name);
    set_label_look(*label, color, size);
    return label;
}

// Builds one enemy's card: the portrait in a frame on the left; name, figures and intro in a
// column on the right. The stage goes on to codex_strength, which supplies the four printed
// figures.
void add_codex_card(eng::Widget& grid, const CodexEntry& row, int stage) {
    auto* card = grid.make_child<eng::PanelBox>(std::string("Card_") + std::string(enemy_type_name(row.id)));
    card->set_min_size({490, 220});
    card->set_h_flags(eng::SIZE_EXPAND_FILL);
    auto* columns = card->make_child<eng::RowBox>("Columns");
    columns->set_constant_override("separation", 12);
    auto* frame = columns->make_child<eng::PanelBox>("PortraitFrame");
    frame->set_style_override("panel", menu_flat_box(eng::color_hex("#e9d6ad"), P::WOOD, 2, 10, 0, 5));
    frame->set_min_size({150, 165});
    frame->set_v_flags(eng::SIZE_ALIGN_START);
    auto* portrait = frame->make_child<eng::ImageView>("Portrait");
    // The type name fills the path format. The temporary std::string lives until the whole
    // expression ends, so its c_str() stays valid while strformat reads it.
    portrait->set_image(eng::load_ui_image(eng::strformat(CODEX_PORTRAIT_FORMAT, std::string(enemy_type_name(row.id)).c_str())));
    portrait->set_fit(eng::ImageFit::KeepAspectCentered);
    portrait->set_ignore_image_size(true);
    auto* text = columns->make_child<eng::ColumnBox>("Text");
    // The text column takes the width that the 150 px portrait frame leaves over.
    text->set_h_flags(eng::SIZE_EXPAND_FILL);
    add_label(*text, eng::tr(row.name), 25, P::WOOD_DARK, "Name")->set_font_override("font", make_bold_font(0.5f));
    const CodexStrength s = codex_strength(row, stage);
    add_label(*text,
              eng::tr_format("♥ 生命　%.0f　　▲ 攻击　%.0f\n★ 攻速　%.2f 次/秒　　▶ 移速　%.2f",
                             {s.health, s.attack, s.attacks_per_second, s.speed}),
              18, P::TEXT, "Stats");
    auto* intro = add_label(*text, eng::tr(row.intro), 16, P::WOOD, "Intro");
    intro->set_wrap(true);
    intro->set_v_flags(eng::SIZE_EXPAND_FILL);
}

}  // namespace

// Fills the body that create_page_shell hands back, which has already closed the page open before.
// The portrait panel stands on the left and the details take the rest of the row.
void VarnholdMainMenu::show_hero_page() {
    eng::Widget* body = create_page_shell(eng::tr("英雄"), eng::tr("当前已拥有 1 位英雄 · 更多英雄将在后续开放"));
    auto* row = body->make_child<eng::RowBox>("HeroRow");
    row->set_v_flags(eng::SIZE_EXPAND_FILL);
    row->set_constant_override("separation", 24);

    auto* left = row->make_child<eng::PanelBox>("PortraitPanel");
    // Only the width is fixed; the height comes from the row, which fills the body.
    left->set_min_size({390, 0});
    left->set_h_flags(eng::SIZE_FILL);
    auto* left_column = left->make_child<eng::ColumnBox>("Column");
    auto* portrait = left_column->make_child<eng::ImageView>("Portrait");
    portrait->set_image(eng::load_ui_image(HERO_PORTRAIT));
    portrait->set_fit(eng::ImageFit::KeepAspectCentered);
    portrait->set_ignore_image_size(true);
    portrait->set_v_flags(eng::SIZE_EXPAND_FILL);
    add_label(*left_column, eng::tr("已拥有"), 20, P::GREEN, "Owned")->set_align(eng::TextAlign::Center);

    auto* right = row->make_child<eng::ColumnBox>("Details");
    right->set_h_flags(eng::SIZE_EXPAND_FILL);
    right->set_constant_override("separation", 14);
    add_label(*right, eng::tr("zu　·　少侠剑士"), 30, P::WOOD_DARK, "Name")->set_font_override("font", make_bold_font(0.5f));
    // Uses the progress kept in the menu since on_ready; the file is not read again when the page
    // opens.
    const HeroPageStats s = hero_page_stats(progress_.hero_level, progress_.hero_growth);
    // Health is passed twice because the text has the form "current / maximum", and both places
    // show the same full value.
    auto* stats = add_label(*right,
                            eng::tr_format("等级　%d\n\n♥ 生命　　　 %d / %d\n▲ 攻击　　　 %d\n◆ 防御　　　 %d\n"
                                           "★ 攻击速度　 ×%.2f\n▶ 移动加成　 +%.2f",
                                           {s.level, s.health, s.health, s.attack, s.defence, s.attack_speed, s.move_bonus}),
                            21, P::TEXT, "Stats");
    stats->set_line_spacing(8);
    auto* trait = add_label(*right, eng::tr("英雄特性\n攻守均衡的近战剑士，擅长快速清理逼近城防的敌人。"), 17, P::WOOD, "Trait");
    trait->set_wrap(true);
}

// The selected stage decides three things here: the number in the subtitle, which enemies are
// listed, and the strength printed on each card. All three must get the same stage, or the figures
// would not match the subtitle.
void VarnholdMainMenu::show_codex_page() {
    eng::Widget* body = create_page_shell(
        eng::tr("敌人图鉴"), eng::tr_format("第 %d 关已出现的敌人 · 属性按当前关卡强度显示", {selected_stage_}));
    auto* scroll = body->make_child<eng::ScrollBox>("CodexScroll");
    scroll->set_v_flags(eng::SIZE_EXPAND_FILL);
    // Two cards of at least 490 px and the 14 px gap need 994 px, which fits the 1060 px page
    // panel with its 14 px margins: 38 px remain. A third column or wider cards would not fit.
    auto* grid = scroll->make_child<eng::GridBox>(2, "CodexGrid");
    grid->set_constant_override("h_separation", 14);
    grid->set_constant_override("v_separation", 14);
    for (const CodexEntry* row : codex_visible_enemies(selected_stage_)) add_codex_card(*grid, *row, selected_stage_);
}

}  // namespace varnhold
