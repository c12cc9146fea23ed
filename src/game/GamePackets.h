#pragma once
// The game protocol's numbers: packet types (byte 0 of every game packet),
// one list per direction, and the fields of the arena settings the client
// reads. The handlers, the builders, the test zone and the tests name them.
#include <cstddef>
#include <cstdint>

namespace game {

// Sent by the zone.
namespace toclient {
inline constexpr uint8_t kPlayerId = 0x01;
inline constexpr uint8_t kArenaJoined = 0x02;
inline constexpr uint8_t kPlayerEntering = 0x03;
inline constexpr uint8_t kPlayerLeaving = 0x04;
inline constexpr uint8_t kPlayerDeath = 0x06;
inline constexpr uint8_t kChat = 0x07;
inline constexpr uint8_t kScoreUpdate = 0x09;
inline constexpr uint8_t kLoginResponse = 0x0A;
inline constexpr uint8_t kFreqChange = 0x0D;
inline constexpr uint8_t kArenaSettings = 0x0F;
inline constexpr uint8_t kFile = 0x10;
inline constexpr uint8_t kSecurityRequest = 0x18;
inline constexpr uint8_t kFileRequest = 0x19;
inline constexpr uint8_t kShipFreqChange = 0x1D;
inline constexpr uint8_t kMapInfo = 0x29;
inline constexpr uint8_t kMapFile = 0x2A;
inline constexpr uint8_t kKothReset = 0x2C;
inline constexpr uint8_t kArenaList = 0x2F;
}  // namespace toclient

// Sent by the client.
namespace tozone {
inline constexpr uint8_t kArenaEntry = 0x01;
inline constexpr uint8_t kArenaLeave = 0x02;
inline constexpr uint8_t kPosition = 0x03;
inline constexpr uint8_t kChat = 0x06;
inline constexpr uint8_t kLogin = 0x09;
inline constexpr uint8_t kMapRequest = 0x0C;
inline constexpr uint8_t kFile = 0x16;
inline constexpr uint8_t kRegistration = 0x17;
inline constexpr uint8_t kSecurityResponse = 0x1A;
inline constexpr uint8_t kKothAnswer = 0x1E;
}  // namespace tozone

// The arena settings block and the fields the client reads in it.
inline constexpr size_t kArenaSettingsSize = 1428;
// i16: the position packet goes every 4 x this many ticks.
inline constexpr size_t kSettingsPositionDelay = 1256;
// u8: chat goes reliably when it is not 0.
inline constexpr size_t kSettingsReliableChat = 1378;

// The longest chat text a chat packet carries.
inline constexpr size_t kMaxChatText = 250;

}  // namespace game
