// Least pictures until pictures are built.
#include "pictures/picture_list.h"

PictureList gPictureList;

void UpdatePictures() {}
void DrawPictureLayer(int /*layer*/) {}
