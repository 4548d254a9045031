// clang-format off
// The practice runs may include the keying core, and nothing else.
#pragma once

#include "keying/sender.h"
#include "audio/engine.h"
