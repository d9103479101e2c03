// Least text resources until text drawing is built.
#include "presentation/text_resources.h"

void ChooseDefaultFont() {}
void LoadIconList() {}
void ResetFontCache() {}
