#pragma once
// The players of the current arena, by id and by lowercase name.
#include <cstdint>
#include <map>
#include <memory>

#include "platform/String.h"

struct USERDATA {
    uint16_t id = 0;
    String name;
    String squad;
    uint16_t freq = 0;
    uint16_t ship = 0;  // 8 means spectator
    uint32_t points = 0;
    uint32_t wins = 0;
    uint32_t losses = 0;
    uint8_t isSelf = 0;
};

constexpr uint16_t kNoPlayer = 0xFFFF;
