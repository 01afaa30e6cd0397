/*
 * Routes the log messages of FluidSynth and GLib through two callbacks into one printer, which
 * writes each distinct line to stderr once per process. Both callbacks share the set of lines
 * already printed, under a mutex.
 */
#include "audio/library_log.h"

#include <fluidsynth.h>
#include <glib.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace audio {
namespace {

std::mutex seenLock;
std::set<std::string> seen;

// Source and level are part of the key, so the same text as a warning and as an error prints
// twice.
void printOnce(const char* source, const char* level, const char* message) {
  std::string line = std::string("nuporo: ") + source + " " + level + ": " + (message ? message : "");
  const std::lock_guard<std::mutex> hold(seenLock);
  if (!seen.insert(line).second) return;
  std::fprintf(stderr, "%s\n", line.c_str());
}

void fromFluidSynth(int level, const char* message, void*) {
  switch (level) {
    case FLUID_PANIC: printOnce("FluidSynth", "panic", message); break;
    case FLUID_ERR: printOnce("FluidSynth", "error", message); break;
    case FLUID_WARN: printOnce("FluidSynth", "warning", message); break;
    default: break;  // notices and debugging
  }
}

// libinstpatch, which FluidSynth tries a soundfont with when its own reader
// fails, logs through GLib without a domain of its own.
void fromGLib(const gchar*, GLogLevelFlags level, const gchar* message, gpointer) {
  // Levels are bit flags that may come combined, hence the masks: a warning marked fatal prints as
  // an error.
  if (level & (G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL)) printOnce("GLib", "error", message);
  else if (level & G_LOG_LEVEL_CRITICAL) printOnce("GLib", "critical", message);
  else if (level & G_LOG_LEVEL_WARNING) printOnce("GLib", "warning", message);
}

}  // namespace

void printLibraryMessagesOnce() {
  // Info and debug are hooked too, so that fromFluidSynth drops them instead of FluidSynth's
  // default logger handling them.
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, fromFluidSynth, nullptr);
  // Static, because each g_log_set_handler call adds another handler.
  static const guint handler = g_log_set_handler(
      nullptr, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION), fromGLib,
      nullptr);
  (void)handler;
}

}  // namespace audio
