// What the game can read of a picture: the state codes of the variable
// command and the test-play picture list, the text or file of a picture by
// number, and the PictureWatch trace line.
#pragma once

#include <string>

#include "pictures/picture.h"

inline constexpr char kPictureNotFound[] = "<<NotFound>>";

// One state value of the picture (codes 0-22; other codes give -1).
int GetPictureState(Picture& picture, int code);
// The state of picture `number`; without such a picture 0 for code 9, else
// -1.
int ReadPictureState(int number, int code);
// A string picture's text, another picture's source name, or
// "<<NotFound>>".
std::string PictureTextByNumber(int number);
// The trace line of a watched picture while the debug window is open (kind 0
// new, 1 move, 2 delete; always a delayed command); empty otherwise.
std::string PictureWatchLog(const Picture& picture, int kind);
// The location part of a trace line: "\r\n     -->[MapEv.../Common.../..line]"
// (a map event or common event of -1 is left out).
std::string PictureWatchLocation(int mapEventId, int commonEventId, int line);
// Whether `number` is one of the watched picture numbers.
bool IsPictureWatched(int number);
