// The keyboard as the program polls it, in PC terms: a character 1-255, or the
// extended code (character 0 and a PC scan code) for F1-F10, the cursor keys,
// PgUp, PgDn and Home.
#pragma once

#include <cstdint>
#include <optional>

namespace quindle {

struct KeyPress {
  std::uint8_t character = 0;  // 0 marks an extended key
  std::uint8_t scanCode = 0;   // meaningful only for extended keys
  bool operator==(const KeyPress&) const = default;
  bool extended() const { return character == 0; }
};

namespace keys {
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kDelete = 127;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kScanF1 = 59;  // F1-F10 are 59-68
constexpr std::uint8_t kScanHome = 71;
constexpr std::uint8_t kScanUp = 72;
constexpr std::uint8_t kScanPgUp = 73;
constexpr std::uint8_t kScanLeft = 75;
constexpr std::uint8_t kScanRight = 77;
constexpr std::uint8_t kScanDown = 80;
constexpr std::uint8_t kScanPgDn = 81;
constexpr std::uint8_t kScanEsc = 1;  // Esc's own scan code, used in key definitions
inline constexpr KeyPress character(std::uint8_t c) {
  return KeyPress{c, 0};
}
inline constexpr KeyPress extended(std::uint8_t scan) {
  return KeyPress{0, scan};
}
inline constexpr KeyPress function(int n) {
  return KeyPress{0, static_cast<std::uint8_t>(kScanF1 + n - 1)};
}
}  // namespace keys

// Whether `key` is Esc: the character 27, never an extended key.
inline bool isEsc(const KeyPress& key) {
  return !key.extended() && key.character == keys::kEsc;
}

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Returns the next key typed, or nothing at once when no key is waiting.
  virtual std::optional<KeyPress> read() = 0;
  // A descriptor that becomes readable when keys arrive, or -1.
  virtual int descriptor() const { return -1; }
  // True once the keyboard's input has ended (end of file, or an error on
  // the terminal): no key will ever come.
  virtual bool closed() const { return false; }
};

}  // namespace quindle
