// KTZPadRecord.h
// Conversions from a game controller's axes to the pad record's fields.
#pragma once

#include <algorithm>
#include <cstdint>

namespace KTZ {

// A trigger axis 0..32767 as the record's byte 0..255 (rounded; negative readings count as 0).
inline uint8_t TriggerByteFromAxis(int16_t axis) {
    int v = std::clamp<int>(axis, 0, 32767);
    return uint8_t((v * 255 + 16383) / 32767);
}

// Controllers report stick y growing downwards; the record's grows upwards.
inline int16_t UpwardStickAxis(int16_t axis) { return int16_t(std::clamp(-int(axis), -32768, 32767)); }

} // namespace KTZ
