/* The system's Vorbis decoder built from its header, so the sanitizer builds instrument it too. */
#include <stb/stb_vorbis.h>
