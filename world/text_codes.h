// Turning text codes back into the source text an event wrote.
//
// Stand-in until the text helper lands: the text is returned as it is.
#pragma once

#include <string>

inline std::string TextCodesToSource(const std::string& text) { return text; }
