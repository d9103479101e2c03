// Least pictures until pictures are built.
#include "pictures/picture_list.h"

PictureList gPictureList;
