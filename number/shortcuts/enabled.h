// Whether the shortcuts of this folder take the cases they are written for.
// The build option ZORBEL_GENERAL_PATH_ONLY turns them all off: each then
// declines every case at its entry, so that the general code takes
// everything and the whole suite exercises it alone, the binary128 branches
// of the operators among it, which the shortcuts otherwise take first.
#pragma once

namespace number_internal {

#ifdef ZORBEL_GENERAL_PATH_ONLY
inline constexpr bool shortcutsEnabled = false;
#else
inline constexpr bool shortcutsEnabled = true;
#endif

}  // namespace number_internal
