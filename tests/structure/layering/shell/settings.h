// clang-format off
// The shell may include only itself.
#pragma once

#include "settings.h"
#include "shell/settings.h"
#include "keying/codetable.h"
