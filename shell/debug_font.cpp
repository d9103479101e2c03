/*
 * Sets the platform default font for the debug screens: the catalogue face, size 11, type 2,
 * thickness 5.
 */
#include "shell/debug_font.h"

#include "catalogue/message_catalogue.h"
#include "platform/fonts.h"

void SelectDebugFont() {
  (void)ChangeDefaultFont(TranslateTextUtf8(u"Meiryo"), -1);
  (void)SetDefaultFontSize(11);
  (void)SetDefaultFontType(2);
  (void)SetDefaultFontThickness(5);
}
