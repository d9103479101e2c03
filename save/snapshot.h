// A copy of the whole game state in the parts a save file holds, and the
// narrow door through which the owners of those parts plug them in.
//
// The save file and the save cache know nothing of the records inside a
// snapshot: each part is a record held by value (copied and moved member by
// member with the snapshot), written and read by the subsystem that owns it
// through the functions it registers here, in file order. The same owners
// say how the live game takes a read state (an applied load) and how single
// variables of a snapshot are read and written.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "save_buffer/save_buffer.h"

// Which records a part's reader fills: a snapshot's own (the file is only
// cached; nothing live changes) or the live ones (the file becomes the
// running game).
enum class SaveReadForm : std::uint8_t { kCached, kLive };

struct GameSnapshot {
  // One record per registered part, in file order.
  std::vector<std::any> parts;
  // The saved flag: false while the snapshot is fresh or being read, true
  // once it was written or read completely.
  bool saved = false;
};

// One part of a save file's body.
struct SavePart {
  // A fresh record, as a new game holds it.
  std::function<std::any()> makeFresh;
  // A copy of the live record (a save of the running game).
  std::function<std::any()> copyLive;
  // Writes the record; runs in the measure pass and in the write pass.
  std::function<void(const std::any& record, SaveBuffer& buffer)> write;
  // Reads the record at the buffer's position. False after an overrun (the
  // buffer's flag is set), or when the part refuses a value its owner names
  // (a negative count): the flag then stays clear, the record keeps what
  // was read, and the next part reads on from where this one stopped.
  std::function<bool(std::any& record, SaveBuffer& buffer, SaveReadForm form)> read;
  // Reads the part into the live record (an applied load; the bytes were
  // read whole into a snapshot before, so they are known to be sound), with
  // the same results as `read`.
  std::function<bool(SaveBuffer& buffer)> readLive;
  // Optional: takes a record being dropped for the room it holds (its
  // lists' capacity), which the owner's next fresh record or read may use.
  // Nothing of its values may reach those: only allocations are saved.
  std::function<void(std::any&& record)> keepRoom;
};

// A part's write of the record `record` holds, or of `fresh()` when it holds
// another type; the held record is written where it is, never copied (a
// save writes every part twice, and a map's or the variables' record is
// megabytes).
template <typename Record, typename Save, typename Fresh>
void WriteHeldOrFresh(const std::any& record, SaveBuffer& buffer, Save save, Fresh fresh) {
  if (const auto* held = std::any_cast<Record>(&record)) {
    save(*held, buffer);
  } else {
    save(fresh(), buffer);
  }
}

struct SaveStateServices {
  // The parts in file order.
  std::vector<SavePart> parts;
  // After a snapshot was built, copied or read: links between its parts
  // (the variables read the snapshot's own game-system state).
  std::function<void(GameSnapshot& snapshot)> linkParts;
  // An applied load, once the file was read whole and found sound: stops
  // the sounds, empties the live map's events and runners, moves the
  // records it replaces aside and puts fresh ones in their place, so that
  // the live readers can fill them.
  std::function<void()> beginApply;
  // After the live readers: the rest of taking the loaded state (the saved
  // flag of the live game-system state, the map's page refresh, the
  // transition rule, the fonts). False when the loaded state cannot run
  // (a save without map and variable-database information).
  std::function<bool()> endApply;
  // A replay load: the snapshot's input record becomes the live one.
  std::function<void(const GameSnapshot& snapshot)> startReplay;
  // The save slot of the running game (system value), set by every save and
  // applied load.
  std::function<void(int slot)> setSaveSlot;
  // Single variables of a snapshot, read and assigned with the snapshot's
  // own variable database (variable ids as the interpreter decodes them).
  std::function<std::int32_t(GameSnapshot& snapshot, std::int32_t id)> readVariable;
  std::function<std::string(GameSnapshot& snapshot, std::int32_t id)> readString;
  std::function<void(GameSnapshot& snapshot, std::int32_t id, std::int32_t value)> assignVariable;
  std::function<void(GameSnapshot& snapshot, std::int32_t id, const std::string& text)>
      assignString;
};

// Installs the parts and services (replacing all of them). Until then a
// save holds no parts and nothing live changes on loading.
void SetSaveStateServices(SaveStateServices services);
const SaveStateServices& CurrentSaveStateServices();

// A snapshot of fresh records, linked, not saved.
GameSnapshot MakeFreshSnapshot();
// A snapshot of copies of the live records, linked. (A replay record is
// never copied from the live game: its part holds what makeFresh gives.)
GameSnapshot CopyLiveSnapshot();

// Drops the snapshot's records, handing each to its part's keepRoom where
// the part has one; the snapshot is left without records, not saved.
void DropSnapshot(GameSnapshot& snapshot);

// Writes every part, then marks the snapshot saved. True.
bool SerializeSnapshot(GameSnapshot& snapshot, SaveBuffer& buffer);
// Reads every part into the snapshot (cached form), in file order. A part
// that refuses a value (a negative count) returns false with the overrun
// flag clear: it keeps what it read, and the next part reads on from where it
// stopped. Only an overrun stops the read. False when a part failed or
// overran; the save is judged by the buffer's overrun flag and by the bytes
// left unread, not by this result.
bool ReadSnapshot(GameSnapshot& snapshot, SaveBuffer& buffer);
// Reads every part into the live records (after beginApply), in the same
// way.
bool ReadLiveParts(SaveBuffer& buffer);
