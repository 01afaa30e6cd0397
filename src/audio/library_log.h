// What the music libraries say: FluidSynth's complaints, and those of the
// GLib-based libraries it loads soundfonts with, go to stderr once each, not
// again every time a piece of music is opened. Only problems are printed;
// FluidSynth's notices are dropped.
#pragma once

namespace audio {

// Routes both libraries' messages through the filter; call before any music
// is loaded. Safe to call more than once, and from any thread afterwards the
// libraries may log from (FluidSynth logs from the audio thread too).
void printLibraryMessagesOnce();

}  // namespace audio
