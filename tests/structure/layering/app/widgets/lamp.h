#pragma once
// A widget of no feature: it may include its own room and Qt, nothing else of ours.
#include "app/widgets/lamp.h"
#include "app/window.h"
#include "keying/codetable.h"
#include "lamp.h"

#include <QWidget>
