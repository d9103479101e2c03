/*
 * Parses a Standard MIDI File, plain or inside a RIFF RMID wrapper, into one tick-sorted list of
 * channel and tempo events and a tempo map. ReadMidiFile checks the header and division and hands
 * each MTrk chunk to ReadTrack. ReadTrack walks the chunk's delta times and running status through
 * a TrackReader. The tracks are then merged by a stable sort, the loop mark is found, and the
 * tempo map is built from the sorted tempo events. MillisecondsAtTick and TickAtMilliseconds
 * search that map and rely on it starting at tick 0 and rising in both tick and milliseconds.
 */
#include "platform/sound/midi_file.h"

#include <algorithm>

#include "platform/system/byte_order.h"

namespace {

// The event limit is checked within each track and again for the merged total.
constexpr std::size_t kMaxEvents = 4 * 1024 * 1024;
constexpr std::uint32_t kDefaultTempo = 500000;  // 120 beats per minute

// Reads count bytes from at as a big-endian number, with the range checked by the caller; for
// example, 01 E0 with count 2 gives 480.
std::uint32_t Big(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// A cursor over one track's bytes; each read fails rather than going past the end.
struct TrackReader {
  std::string_view data;
  std::size_t at = 0;

  bool Byte(std::uint8_t& out) {
    if (at >= data.size()) return false;
    out = static_cast<std::uint8_t>(data[at++]);
    return true;
  }
  // A variable-length number holds 7 bits per byte, with the high bit set on every byte but the
  // last, in at most 4 bytes. For example, 81 00 gives 128; a fourth byte with its high bit set
  // fails.
  bool Variable(std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b = 0;
      if (!Byte(b)) return false;
      out = (out << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool Skip(std::uint32_t count) {
    // Written as a difference so that at + count cannot overflow.
    if (count > data.size() - at) return false;
    at += count;
    return true;
  }
};

// Reads one track's events into `events` (tagged with the track's order).
bool ReadTrack(std::string_view data, std::vector<MidiEvent>& events, std::int64_t& length) {
  TrackReader reader{data};
  std::int64_t tick = 0;
  // The last channel status, used for running status; it stays 0 until one is read.
  std::uint8_t running = 0;
  while (reader.at < data.size()) {
    std::uint32_t delta = 0;
    // Running out of bytes ends the track and keeps what was read; only too many events returns
    // false.
    if (!reader.Variable(delta)) return true;
    tick += delta;
    // Every delta stretches the song length, which is shared by all tracks, even for an event that
    // is then skipped.
    length = std::max(length, tick);
    std::uint8_t status = 0;
    if (!reader.Byte(status)) return true;
    // A data byte where a status is due reuses the running status; the byte is stepped back so
    // that it is read again as data.
    if (status < 0x80) {
      if (running == 0) return true;
      --reader.at;
      status = running;
    }
    if (status == 0xFF) {
      std::uint8_t type = 0;
      std::uint32_t size = 0;
      if (!reader.Byte(type) || !reader.Variable(size)) return true;
      // End of track.
      if (type == 0x2F) return true;
      // A tempo meta event holds three big-endian bytes of microseconds per quarter note. The
      // value is raised to at least 1 so the rate is never zero.
      if (type == 0x51 && size == 3 && size <= data.size() - reader.at) {
        MidiEvent tempo;
        tempo.tick = tick;
        tempo.status = 0xFF;
        tempo.tempo = std::max<std::uint32_t>(1, Big(data, reader.at, 3));
        events.push_back(tempo);
      }
      if (!reader.Skip(size)) return true;
      continue;
    }
    // System exclusive data is skipped by its length.
    if (status == 0xF0 || status == 0xF7) {
      std::uint32_t size = 0;
      if (!reader.Variable(size) || !reader.Skip(size)) return true;
      continue;
    }
    // Other system messages carry no length to skip by, so the track ends there.
    if (status >= 0xF0) return true;
    running = status;
    MidiEvent event;
    event.tick = tick;
    event.status = status;
    if (!reader.Byte(event.data1)) return true;
    const std::uint8_t kind = status & 0xF0;
    // Program change and channel pressure have one data byte; the other channel messages have two.
    if (kind != 0xC0 && kind != 0xD0 && !reader.Byte(event.data2)) return true;
    // Data bytes keep only their low 7 bits.
    event.data1 &= 0x7F;
    event.data2 &= 0x7F;
    events.push_back(event);
    if (events.size() > kMaxEvents) return false;
  }
  return true;
}

// The song inside a RIFF "RMID" file (its "data" chunk, cut at the file's
// end), or the bytes as they are.
std::string_view UnwrapRiffMidi(std::string_view bytes) {
  // Bytes that are not RIFF RMID pass through unchanged.
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "RMID") {
    return bytes;
  }
  std::size_t at = 12;
  while (bytes.size() - at >= 8) {
    // RIFF sizes are little-endian, unlike the MIDI file's own. A size past the end is cut to what
    // remains.
    const std::uint32_t size = LittleEndian32(bytes.data() + at + 4);
    const std::size_t available = std::min<std::size_t>(size, bytes.size() - at - 8);
    if (bytes.substr(at, 4) == "data") return bytes.substr(at + 8, available);
    // Chunks are padded to an even size with a zero, which some writers
    // leave out (no chunk name starts with a zero).
    at += 8 + available;
    if (available % 2 != 0 && at < bytes.size() && bytes[at] == '\0') ++at;
  }
  // With no data chunk the result is empty, which ReadMidiFile rejects as too short.
  return {};
}

}  // namespace

// Finds the last tempo point at or before tick and goes on at that point's rate. The tick must not
// be below 0, because the first point is at tick 0. With 480 ticks per quarter at the default
// tempo, tick 960 is 960 × 500/480 = 1000 ms.
double MidiSong::MillisecondsAtTick(double tick) const {
  auto it = std::upper_bound(
      tempoMap.begin(), tempoMap.end(), tick,
      [](double t, const MidiTempoPoint& p) { return t < static_cast<double>(p.tick); });
  const MidiTempoPoint& point = *std::prev(it);
  return point.milliseconds + (tick - static_cast<double>(point.tick)) * point.msPerTick;
}

// The same search, made by milliseconds. Continuing the example, a change to 250000 at tick 960
// puts 1500 ms at 960 + 500/(250/480) = 1920.
double MidiSong::TickAtMilliseconds(double milliseconds) const {
  auto it =
      std::upper_bound(tempoMap.begin(), tempoMap.end(), milliseconds,
                       [](double ms, const MidiTempoPoint& p) { return ms < p.milliseconds; });
  const MidiTempoPoint& point = *std::prev(it);
  return static_cast<double>(point.tick) + (milliseconds - point.milliseconds) / point.msPerTick;
}

std::optional<MidiSong> ReadMidiFile(std::string_view bytes) {
  // Windows tools save MIDI wrapped in a RIFF file, often named ".mid".
  bytes = UnwrapRiffMidi(bytes);
  if (bytes.size() < 14 || bytes.substr(0, 4) != "MThd") return std::nullopt;
  const std::uint32_t headerSize = Big(bytes, 4, 4);
  // The header must leave room for the format, track count and division, and must fit inside the
  // file.
  if (headerSize < 6 || headerSize > bytes.size() - 8) return std::nullopt;
  const std::uint32_t tracks = Big(bytes, 10, 2);
  const std::uint32_t division = Big(bytes, 12, 2);
  // Ticks per quarter note, or SMPTE frames times ticks per frame.
  double msPerTickFixed = 0.0;
  double ticksPerQuarter = 0.0;
  if ((division & 0x8000) != 0) {
    // In SMPTE timing the high byte is minus the frames per second. For example, 0xE7 means 25
    // fps, and with 40 ticks per frame that gives 1000/(25×40) = 1 ms per tick, whatever the
    // tempo.
    const int fps = -static_cast<std::int8_t>(division >> 8);
    const int perFrame = static_cast<int>(division & 0xFF);
    if (fps <= 0 || perFrame <= 0) return std::nullopt;
    msPerTickFixed = 1000.0 / (fps * perFrame);
  } else {
    if (division == 0) return std::nullopt;
    ticksPerQuarter = division;
  }

  MidiSong song;
  std::vector<std::vector<MidiEvent>> trackEvents;
  std::size_t at = 8 + headerSize;
  // Every chunk, MTrk or not, counts toward the header's track count. A chunk header cut off by
  // the end of the file stops the loop.
  for (std::uint32_t t = 0; t < tracks && at + 8 <= bytes.size(); ++t) {
    const std::string_view id = bytes.substr(at, 4);
    const std::uint32_t size = Big(bytes, at + 4, 4);
    at += 8;
    const std::size_t available = std::min<std::size_t>(size, bytes.size() - at);
    if (id == "MTrk") {
      trackEvents.emplace_back();
      if (!ReadTrack(bytes.substr(at, available), trackEvents.back(), song.lengthTicks)) {
        return std::nullopt;
      }
    }
    at += available;
  }
  for (auto& events : trackEvents) {
    if (song.events.size() + events.size() > kMaxEvents) return std::nullopt;
    song.events.insert(song.events.end(), events.begin(), events.end());
  }
  // Tracks in order, each in time order: a stable sort keeps both.
  std::stable_sort(song.events.begin(), song.events.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });

  // Only the first controller 111 in merged order counts; if it falls at or after the end,
  // loopTick stays 0.
  constexpr std::uint8_t kLoopStartController = 111;
  for (const MidiEvent& e : song.events) {
    if ((e.status & 0xF0) == 0xB0 && e.data1 == kLoopStartController) {
      if (e.tick < song.lengthTicks) song.loopTick = e.tick;
      break;
    }
  }

  // SMPTE songs keep their fixed rate. Otherwise the rate is microseconds per quarter, divided by
  // 1000, divided by ticks per quarter; for example, 500000 at 480 gives about 1.042 ms per tick.
  const auto msPerTickOf = [&](std::uint32_t tempo) {
    return msPerTickFixed > 0.0 ? msPerTickFixed : tempo / 1000.0 / ticksPerQuarter;
  };
  // The map starts at tick 0 with the default tempo, which holds until the first tempo event.
  song.tempoMap.push_back({0, 0.0, msPerTickOf(kDefaultTempo)});
  for (const MidiEvent& e : song.events) {
    if (e.status != 0xFF) continue;
    MidiTempoPoint& last = song.tempoMap.back();
    // The time of this event, reckoned at the previous point's rate.
    const double ms = last.milliseconds + static_cast<double>(e.tick - last.tick) * last.msPerTick;
    // Several changes at one tick leave a single point holding the last rate, so the points' ticks
    // stay strictly rising.
    if (e.tick == last.tick) {
      last.msPerTick = msPerTickOf(e.tempo);
    } else {
      song.tempoMap.push_back({e.tick, ms, msPerTickOf(e.tempo)});
    }
  }
  return song;
}
