/*
 * Builds Standard MIDI File bytes in a std::string: a format-1 header, a tempo track and one note
 * track, each track closed by an end-of-track event. The note track is first gathered as a list of
 * messages at absolute ticks, then sorted by tick and turned into delta times. WrapInRiffMidi
 * places a finished song inside a RIFF "RMID" container.
 */
#include "tests/support/midi_writer.h"

#include <algorithm>
#include <cstdint>

#include "tests/support/wav_writer.h"

namespace zark::test {
namespace {

// Writes the low `bytes` bytes of value, most significant first.
void PutBig(std::string& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Writes a variable-length quantity: 7 bits per byte, most significant group first, with the high
// bit set on every byte but the last. For example, 200 becomes 81 48.
void PutVariable(std::string& out, std::uint32_t value) {
  std::string bytes(1, static_cast<char>(value & 0x7F));
  while ((value >>= 7) != 0) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  out += bytes;
}

std::string Track(const std::string& body) {
  std::string out = "MTrk";
  // The length counts the body plus the 4-byte end-of-track event appended after it.
  PutBig(out, static_cast<std::uint32_t>(body.size() + 4), 4);
  return out + body + std::string("\x00\xFF\x2F\x00", 4);
}

void PutTempo(std::string& out, std::uint32_t delta, int tempo) {
  PutVariable(out, delta);
  out += std::string("\xFF\x51\x03", 3);
  PutBig(out, static_cast<std::uint32_t>(tempo), 3);
}

struct Message {
  int tick;
  std::string bytes;
};

}  // namespace

std::string EncodeMidiFile(int division, int tempo, const std::vector<MidiNote>& notes,
                           int secondTempoTick, int secondTempo, int loopStartTick) {
  std::string out = "MThd";
  // Header fields: chunk length 6, format 1, two tracks, and the division in ticks per quarter
  // note.
  PutBig(out, 6, 4);
  PutBig(out, 1, 2);
  PutBig(out, 2, 2);
  PutBig(out, static_cast<std::uint32_t>(division), 2);

  std::string tempos;
  PutTempo(tempos, 0, tempo);
  // The second tempo's delta equals its tick because the first tempo sits at tick 0.
  if (secondTempoTick > 0)
    PutTempo(tempos, static_cast<std::uint32_t>(secondTempoTick), secondTempo);
  out += Track(tempos);

  std::vector<Message> messages = {{0, std::string("\xC0\x00", 2)},
                                   {0, std::string("\xC9\x00", 2)}};
  for (const MidiNote& n : notes) {
    const char channel = static_cast<char>(n.channel & 0x0F);
    messages.push_back({n.tick,
                        {static_cast<char>(0x90 | channel), static_cast<char>(n.key),
                         static_cast<char>(n.velocity)}});
    // A note ends with a 0x80 message of velocity 0 at its tick plus its length.
    messages.push_back(
        {n.tick + n.length, {static_cast<char>(0x80 | channel), static_cast<char>(n.key), 0}});
  }
  if (loopStartTick >= 0) messages.push_back({loopStartTick, std::string("\xB0\x6F\x00", 3)});
  // The sort is stable, so messages at the same tick keep the order they were added in, and the
  // tick-0 program changes stay ahead of any tick-0 note.
  std::stable_sort(messages.begin(), messages.end(),
                   [](const Message& a, const Message& b) { return a.tick < b.tick; });
  std::string body;
  int last = 0;
  for (const Message& m : messages) {
    // Each delta is measured from the previous message, so ticks 0, 480 and 480 become deltas 0,
    // 480 and 0.
    PutVariable(body, static_cast<std::uint32_t>(m.tick - last));
    body += m.bytes;
    last = m.tick;
  }
  out += Track(body);
  return out;
}

std::string WrapInRiffMidi(const std::string& song, const std::string& before) {
  std::string body = "RMID" + before + "data";
  PutLittle(body, static_cast<std::uint32_t>(song.size()), 4);
  body += song;
  // An odd-sized song gets one pad byte. The pad is counted in the RIFF size but not in the "data"
  // chunk's size.
  if (song.size() % 2 != 0) body += '\0';
  std::string file = "RIFF";
  PutLittle(file, static_cast<std::uint32_t>(body.size()), 4);
  return file + body;
}

}  // namespace zark::test
