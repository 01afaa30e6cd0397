/*
 * Turns songs described in beats into Standard MIDI File events. Note strings, chord names and
 * drum patterns are parsed into plain Note entries held by a Part, and nothing becomes a MIDI
 * event until toSmf converts the whole Song. Beats stay doubles up to that point and are rounded
 * to ticks only there and in the comparisons that order notes. Malformed names and events past the
 * song's end throw std::invalid_argument.
 */
#include "compose.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace compose {
namespace {

constexpr int kTicksPerBeat = 480;

// Rounds to the nearest tick, so a sixteenth (0.25) is 120 ticks and a triplet third of a beat is
// 160 despite its inexact double.
std::uint32_t ticks(double beat) { return std::uint32_t(std::lround(beat * kTicksPerBeat)); }

int pitchClass(std::string_view name, std::size_t& used) {
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G')
    throw std::invalid_argument("bad note name: " + std::string(name));
  int pc = base[name[0] - 'A'];
  used = 1;
  // The accidental may leave the octave: Cb gives -1 and B# gives 12. The final modulo wraps them
  // to 11 and 0, and pitch() has to correct the octave for exactly these two.
  if (name.size() > 1 && name[1] == '#') pc += 1, used = 2;
  else if (name.size() > 1 && name[1] == 'b') pc -= 1, used = 2;
  return (pc + 12) % 12;
}

smf::Event channelEvent(double beat, std::uint8_t status, int a, int b) {
  return {ticks(beat), {status, std::uint8_t(a), std::uint8_t(b)}};
}

smf::Event programEvent(double beat, std::uint8_t channel, int program) {
  return {ticks(beat), {std::uint8_t(0xc0 | channel), std::uint8_t(program)}};
}

// The bytes hold only the 0xff marker, the type and the data; no length is put in front of the
// data here.
smf::Event meta(std::uint32_t tick, std::uint8_t type, std::vector<std::uint8_t> data) {
  std::vector<std::uint8_t> bytes{0xff, type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  return {tick, bytes};
}

smf::Event text(std::uint8_t type, const std::string& s) {
  return meta(0, type, std::vector<std::uint8_t>(s.begin(), s.end()));
}

// One note per key and start: two hits of a drum (or a doubled chord tone)
// on the same tick would only fight over one voice.
std::vector<Note> merged(std::vector<Note> notes) {
  // Sorting by tick and then pitch puts duplicates next to each other, so comparing with the last
  // kept note is enough. Ticks are compared instead of beats because two sums that differ in their
  // last bits can still land on one tick.
  std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
    return ticks(a.beat) != ticks(b.beat) ? ticks(a.beat) < ticks(b.beat) : a.pitch < b.pitch;
  });
  std::vector<Note> out;
  for (const Note& n : notes) {
    if (!out.empty() && ticks(out.back().beat) == ticks(n.beat) && out.back().pitch == n.pitch) {
      // The survivor takes the louder velocity and the longer length, which may come from
      // different notes.
      out.back().velocity = std::max(out.back().velocity, n.velocity);
      out.back().length = std::max(out.back().length, n.length);
    } else {
      out.push_back(n);
    }
  }
  return out;
}

}  // namespace

int pitch(std::string_view name) {
  std::size_t used = 0;
  const int pc = pitchClass(name, used);
  const std::string octave(name.substr(used));
  if (octave.empty()) throw std::invalid_argument("note without octave: " + std::string(name));
  // B#/Cb stay in the octave they are written in.
  int octaveBase = (std::stoi(octave) + 1) * 12;
  // Cb4 has wrapped to class 11, so without this it would come out as 71; dropping an octave gives
  // 48 + 11 = 59, just below C4. B#3 goes the other way, to 60.
  if (name[0] == 'C' && used == 2 && name[1] == 'b') octaveBase -= 12;
  if (name[0] == 'B' && used == 2 && name[1] == '#') octaveBase += 12;
  return octaveBase + pc;
}

Chord chord(std::string_view name) {
  std::size_t used = 0;
  Chord c;
  c.root = pitchClass(name, used);
  static const std::map<std::string, std::vector<int>, std::less<>> kinds = {
      {"", {0, 4, 7}},         {"m", {0, 3, 7}},    {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
      {"maj7", {0, 4, 7, 11}}, {"sus4", {0, 5, 7}}, {"dim", {0, 3, 6}}};
  // Whatever follows the root and its accidental must match a key exactly; an empty rest means a
  // major triad.
  const auto it = kinds.find(name.substr(used));
  if (it == kinds.end()) throw std::invalid_argument("unknown chord: " + std::string(name));
  c.tones = it->second;
  return c;
}

std::vector<int> voicing(const Chord& c, int low) {
  std::vector<int> out;
  for (int t : c.tones) {
    // Each tone is moved by octaves on its own, so the result may be an inversion: A minor with
    // low 48 starts as 9, 12, 16, becomes 57, 48, 52 and sorts to 48, 52, 57.
    int p = c.root + t;
    while (p < low) p += 12;
    while (p >= low + 12) p -= 12;
    out.push_back(p);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void Part::note(double beat, double length, int p, int velocity) {
  notes.push_back({beat, length, p, std::clamp(velocity, 1, 127)});
}

double Part::melody(double beat, std::string_view textIn, int velocity, double legato, int transpose) {
  std::size_t at = 0;
  while (at < textIn.size()) {
    at = textIn.find_first_not_of(' ', at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(textIn.find(' ', at), textIn.size());
    const std::string_view token = textIn.substr(at, end - at);
    at = end;
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos) throw std::invalid_argument("note without length: " + std::string(token));
    const double length = std::stod(std::string(token.substr(colon + 1)));
    const std::string_view name = token.substr(0, colon);
    // Legato shortens only the sounding note, while the position advances by the full written
    // length. At 0.92, "A4:0.5 r:1" from beat 0 sounds for 0.46 beats and returns 1.5.
    if (name != "r") note(beat, length * legato, pitch(name) + transpose, velocity);
    beat += length;
  }
  return beat;
}

void drums(Part& part, double beat, std::string_view pattern, int key, int velocity) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '.') continue;
    // Any character other than '.', 'X' and 'o' counts as a normal hit. Part::note clamps the
    // result, so an accent on velocity 120 ends at 127.
    const int v = c == 'X' ? velocity + 18 : c == 'o' ? velocity - 28 : velocity;
    part.note(beat + 0.25 * double(i), 0.2, key, v);
  }
}

smf::File toSmf(const Song& song) {
  smf::File file;
  file.format = 1;
  file.division = kTicksPerBeat;
  const std::uint32_t end = ticks(song.endBeat);

  smf::Track conductor;
  conductor.events.push_back(text(0x03, song.title));
  // The tempo is stored as microseconds per beat in three bytes, high byte first: 120 bpm gives
  // 500000, written as 07 A1 20.
  const auto usPerBeat = std::uint32_t(std::lround(60e6 / song.bpm));
  conductor.events.push_back(
      meta(0, 0x51, {std::uint8_t(usPerBeat >> 16), std::uint8_t(usPerBeat >> 8), std::uint8_t(usPerBeat)}));
  // The 2 is the power of two of the denominator, so the meter is always in quarters.
  conductor.events.push_back(meta(0, 0x58, {std::uint8_t(song.beatsPerBar), 2, 24, 8}));
  conductor.events.push_back(meta(end, 0x2f, {}));
  file.tracks.push_back(conductor);

  for (const Part& part : song.parts) {
    smf::Track track;
    const auto ch = std::uint8_t(part.channel);
    track.events.push_back(text(0x03, part.name));
    std::vector<smf::Event> timed;
    if (part.channel != kDrumChannel) timed.push_back(programEvent(0, ch, part.program));
    for (const auto& [beat, program] : part.programChanges) timed.push_back(programEvent(beat, ch, program));
    timed.push_back(channelEvent(0, 0xb0 | ch, 7, part.volume));
    timed.push_back(channelEvent(0, 0xb0 | ch, 10, part.pan));
    timed.push_back(channelEvent(0, 0xb0 | ch, 91, part.reverb));
    timed.push_back(channelEvent(0, 0xb0 | ch, 93, part.chorus));
    // Note-offs sort before note-ons at the same tick, so repeated notes
    // retrigger instead of being cut short.
    std::vector<std::pair<smf::Event, int>> notes;
    // Merging comes first, since a doubled key would otherwise get two note-offs and the earlier
    // one would cut the longer note.
    for (const Note& n : merged(part.notes)) {
      notes.push_back({channelEvent(n.beat, 0x90 | ch, n.pitch, n.velocity), 1});
      notes.push_back({channelEvent(n.beat + n.length, 0x80 | ch, n.pitch, 0), 0});
    }
    std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) {
      return a.first.tick != b.first.tick ? a.first.tick < b.first.tick : a.second < b.second;
    });
    for (auto& [e, order] : notes) timed.push_back(e);
    // The sort must be stable: program and controller events were pushed first, so on a shared
    // tick they take effect before the notes.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const smf::Event& a, const smf::Event& b) { return a.tick < b.tick; });
    for (smf::Event& e : timed) {
      if (e.tick > end) throw std::invalid_argument(part.name + ": an event after the end of the song");
      track.events.push_back(std::move(e));
    }
    track.events.push_back(meta(end, 0x2f, {}));
    file.tracks.push_back(track);
  }
  return file;
}

}  // namespace compose
