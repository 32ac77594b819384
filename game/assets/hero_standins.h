#pragma once
// The hero's stand-ins: the blade ribbons' shader, used when the packaged one is missing.
namespace varnhold {

// Registers once; calling again changes nothing.
void register_hero_standins();

}  // namespace varnhold
