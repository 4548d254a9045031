// clang-format off
// The keying core may include only itself.
#pragma once

#include "codetable.h"
#include "keying/codetable.h"
#include "../keying/codetable.h"
#include <QString>
#include <vector>
#include "practice/draw.h"
  #  include "audio/engine.h"
#include <shell/settings.h>
// #include "app/window.h"
#include "ui_sender.h"
