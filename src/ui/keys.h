// The classic key codes the game's key handlers take (37 to 40 for the
// arrows, 90 for Z, letters and digits as their upper-case characters), from
// Qt's key events. Letters go by the key's symbol where that is Latin, and by
// the key's place on the keyboard where it is not (a Greek or Russian
// layout), as the classic codes do.
#pragma once

#include <cstdint>

#include "settings/settings.h"

namespace ui {

// The key code for a Qt key; nativeScanCode is the X11 key code of the key
// pressed (0 when not known). Keys the game has no code for give 255.
std::int16_t classicKeyCode(int qtKey, std::uint32_t nativeScanCode);

// Whether a held key repeats: the arrows and Z, the keys whose press the
// game acts on.
bool repeatsWhenHeld(std::int16_t code);

// The keys the main window answers itself, outside the game: the pause key
// (P unless the player chose another) and Pause open the help window, which
// pauses the game; the mute key (M) mutes and unmutes.
enum class WindowKey { None, Pause, Mute };
WindowKey windowKey(int qtKey, std::uint32_t nativeScanCode, const settings::Keys& keys = settings::defaultKeys());

// What the game core receives for the key `pressed` (a classic code) under
// the player's keys: the arrows' codes and Z's for the keys bound to the
// directions and fire, and for those codes' own keys, when bound to nothing,
// a key that is none of the game's (255). So the core, and a recording, see
// the same codes whatever keys the player chose.
std::int16_t gameKeyCode(std::int16_t pressed, const settings::Keys& keys);

}  // namespace ui
