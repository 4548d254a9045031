// clang-format off
// The sound path may include the keying core, and nothing else.
#include "engine.h"
#include "keying/codetable.h"
#include "../keying/codetable.h"
#include "../practice/draw.h"
#include "app/window.h"
