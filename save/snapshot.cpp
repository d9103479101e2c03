#include "save/snapshot.h"

#include <algorithm>
#include <utility>

namespace {

SaveStateServices gServices;

void Link(GameSnapshot& snapshot) {
  if (gServices.linkParts) gServices.linkParts(snapshot);
}

}  // namespace

void SetSaveStateServices(SaveStateServices services) { gServices = std::move(services); }

const SaveStateServices& CurrentSaveStateServices() { return gServices; }

GameSnapshot MakeFreshSnapshot() {
  GameSnapshot snapshot;
  snapshot.parts.reserve(gServices.parts.size());
  for (const SavePart& part : gServices.parts) {
    snapshot.parts.push_back(part.makeFresh ? part.makeFresh() : std::any());
  }
  Link(snapshot);
  return snapshot;
}

GameSnapshot CopyLiveSnapshot() {
  GameSnapshot snapshot;
  snapshot.parts.reserve(gServices.parts.size());
  for (const SavePart& part : gServices.parts) {
    if (part.copyLive) {
      snapshot.parts.push_back(part.copyLive());
    } else {
      snapshot.parts.push_back(part.makeFresh ? part.makeFresh() : std::any());
    }
  }
  Link(snapshot);
  return snapshot;
}

void DropSnapshot(GameSnapshot& snapshot) {
  const std::size_t parts = std::min(snapshot.parts.size(), gServices.parts.size());
  for (std::size_t i = 0; i < parts; ++i) {
    if (gServices.parts[i].keepRoom) gServices.parts[i].keepRoom(std::move(snapshot.parts[i]));
  }
  snapshot.parts.clear();
  snapshot.saved = false;
}

bool SerializeSnapshot(GameSnapshot& snapshot, SaveBuffer& buffer) {
  // A snapshot made before the parts were installed lacks records: they
  // are written fresh.
  while (snapshot.parts.size() < gServices.parts.size()) {
    const SavePart& part = gServices.parts[snapshot.parts.size()];
    snapshot.parts.push_back(part.makeFresh ? part.makeFresh() : std::any());
  }
  // A part may write by another's settings, changed since the last link.
  Link(snapshot);
  for (std::size_t i = 0; i < gServices.parts.size(); ++i) {
    if (gServices.parts[i].write) gServices.parts[i].write(snapshot.parts[i], buffer);
  }
  snapshot.saved = true;
  return true;
}

bool ReadSnapshot(GameSnapshot& snapshot, SaveBuffer& buffer) {
  snapshot.parts.resize(gServices.parts.size());
  bool whole = true;
  for (std::size_t i = 0; i < gServices.parts.size(); ++i) {
    const SavePart& part = gServices.parts[i];
    // A part that refuses a value stops itself; the next part reads on from
    // where it stopped, and only an overrun ends the read.
    if (part.read && !part.read(snapshot.parts[i], buffer, SaveReadForm::kCached)) whole = false;
    if (buffer.Overrun()) return false;
  }
  Link(snapshot);
  return whole;
}

bool ReadLiveParts(SaveBuffer& buffer) {
  bool whole = true;
  for (const SavePart& part : gServices.parts) {
    if (part.readLive && !part.readLive(buffer)) whole = false;
    if (buffer.Overrun()) return false;
  }
  return whole;
}
