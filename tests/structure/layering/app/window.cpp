// clang-format off
// The application may include every library.
#include "window.h"
#include "keying/sender.h"
#include "audio/engine.h"
#include "practice/draw.h"
#include "shell/settings.h"
#include "plugins/plugin.h"
#include "ui_window.h"
