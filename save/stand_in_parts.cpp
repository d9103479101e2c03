/*
 * A save part that writes nothing, reads nothing and holds no record.
 */
#include "save/stand_in_parts.h"

SavePart StandInSavePart() {
  SavePart part;
  part.write = [](const std::any&, SaveBuffer&) {};
  part.read = [](std::any&, SaveBuffer&, SaveReadForm) { return true; };
  part.readLive = [](SaveBuffer&) { return true; };
  return part;
}
