#pragma once
// Every GL user in the engine includes this first, so epoxy comes before any SDL GL header.
#include <epoxy/gl.h>
