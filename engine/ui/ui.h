#pragma once
// Everything a screen needs to build an interface in code.
#include "engine/ui/button.h"
#include "engine/ui/screen_layer.h"
#include "engine/ui/choice_button.h"
#include "engine/ui/containers.h"
#include "engine/ui/image_view.h"
#include "engine/ui/interface.h"
#include "engine/ui/range_widgets.h"
#include "engine/ui/simple_widgets.h"
#include "engine/ui/text_label.h"
#include "engine/ui/widget.h"
