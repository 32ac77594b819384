#pragma once
// A small stand-alone picture of one resource (wood, stone, iron or coin) drawn with vector shapes,
// for scenes that place one; it passes pointer events through and is at least 38 x 34 px.
#include "engine/ui/widget.h"

namespace varnhold {

class VarnholdResourceIcon : public eng::Widget {
public:
    enum class Kind { Wood, Stone, Iron, Coin };
    static constexpr glm::vec2 MIN_SIZE{38.0f, 34.0f};  // px

    explicit VarnholdResourceIcon(Kind kind = Kind::Wood);

    Kind kind() const { return kind_; }
    // Redraws when the kind changes.
    void set_kind(Kind kind);

protected:
    void draw(eng::Canvas& canvas) override;

private:
    Kind kind_;
};

}  // namespace varnhold
