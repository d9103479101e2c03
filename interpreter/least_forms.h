// Kept only while shell/save_services.cpp includes it for what it now
// declares in fast_form.h (PreprocessCommonEvents); the player's event
// triggers are in map_event_triggers.h, the text-input boxes in
// text_input_box.h.
#pragma once

#include "interpreter/fast_form.h"
