#pragma once
// A drop-down choice: a button showing the selected item that opens a list
// of items above everything else. Items carry an id and a value.
#include "engine/core/value.h"
#include "engine/ui/button.h"

namespace eng {

class ScreenLayer;

class ChoiceButton : public Button {
public:
    static constexpr int POPUP_LAYER = 4096;

    explicit ChoiceButton(std::string name = "ChoiceButton");
    const char* theme_type() const override { return "ChoiceButton"; }

    // id -1 takes the item's index.
    void add_item(const std::string& text, int id = -1);
    void clear_items();
    int item_count() const { return int(items_.size()); }
    const std::string& item_text(int index) const;
    int item_id(int index) const;
    void set_item_value(int index, Value v);
    Value item_value(int index) const;
    int index_of_id(int id) const;
    // Selects without the signal; -1 selects nothing.
    void select(int index);
    int selected() const { return selected_; }

    // Text size of the open list's rows; 0: the theme's.
    void set_popup_font_size(int size) { popup_font_size_ = size; }
    void open_list();
    void close_list();
    bool list_open() const;

    // Sent when the player picks an item.
    Signal<int> item_selected;

protected:
    glm::vec2 content_min_size() const override;
    void draw(Canvas& c) override;

private:
    friend class ChoiceList;
    void pick(int index);
    struct Item {
        std::string text;
        int id;
        Value value;
    };
    std::vector<Item> items_;
    int selected_ = -1;
    int popup_font_size_ = 0;
    ScreenLayer* layer_ = nullptr;
};

}  // namespace eng
