#pragma once
// Naming, formatting, affording, paying and refunding resource bundles against a stock.
#include <string>

#include "engine/core/value.h"
#include "game/campaign/resource_bundle.h"

namespace varnhold {

// Translated name of a kind ("木材" ...); an id that is no kind gives the id itself.
std::string resource_display_name(ResourceKind kind);
std::string resource_display_name(std::string_view kind_id);

// "木材 ×2、铁矿 ×1" in Chinese, "Wood ×2, Iron ×1" otherwise; kinds in the bundle's order,
// a kind present with 0 shown with 0; empty for an empty bundle.
std::string format_cost(const ResourceBundle& cost);

// The part of the cost that the stock lacks, formatted; empty when nothing is missing.
std::string format_shortage(const ResourceBundle& stock, const ResourceBundle& cost);

// Every kind of the cost is covered by the stock. Amounts below 0 count as 0, so a hostile
// cost can never pay the player.
bool can_afford(const ResourceBundle& stock, const ResourceBundle& cost);

// All or nothing: false and no change when the stock cannot cover the cost.
bool spend_cost(ResourceBundle& stock, const ResourceBundle& cost);

// Adds the amounts (below 0 counted as 0) to the stock; new kinds start from 0.
void refund_cost(ResourceBundle& stock, const ResourceBundle& refund);

// Adds the addition into the target kind by kind, in place; new kinds at the end.
void merge_cost(ResourceBundle& target, const ResourceBundle& addition);

// A stored bundle read back: a dictionary of kind ids to numbers. Unknown kinds and values that
// are not finite numbers are skipped, reals are truncated and amounts clamped to
// 0..MAX_STORED_AMOUNT; kinds come out in display order (stored dictionaries keep no order).
// Anything but a dictionary gives the empty bundle.
ResourceBundle normalized_cost(const eng::Value& stored);

}  // namespace varnhold
