#include "platform/key_table.h"

#include <curses.h>

#include <array>

#include "platform/cp437.h"

namespace quindle {
namespace {

constexpr KeyMapping cursesKey(int code, KeyPress press) {
  return {true, code, press};
}
constexpr KeyMapping character(int code, KeyPress press) {
  return {false, code, press};
}

const std::array kKeyTable = {
    cursesKey(KEY_F(1), keys::function(1)),
    cursesKey(KEY_F(2), keys::function(2)),
    cursesKey(KEY_F(3), keys::function(3)),
    cursesKey(KEY_F(4), keys::function(4)),
    cursesKey(KEY_F(5), keys::function(5)),
    cursesKey(KEY_F(6), keys::function(6)),
    cursesKey(KEY_F(7), keys::function(7)),
    cursesKey(KEY_F(8), keys::function(8)),
    cursesKey(KEY_F(9), keys::function(9)),
    cursesKey(KEY_F(10), keys::function(10)),
    cursesKey(KEY_HOME, keys::extended(keys::kScanHome)),
    cursesKey(KEY_UP, keys::extended(keys::kScanUp)),
    cursesKey(KEY_PPAGE, keys::extended(keys::kScanPgUp)),
    cursesKey(KEY_LEFT, keys::extended(keys::kScanLeft)),
    cursesKey(KEY_RIGHT, keys::extended(keys::kScanRight)),
    cursesKey(KEY_DOWN, keys::extended(keys::kScanDown)),
    cursesKey(KEY_NPAGE, keys::extended(keys::kScanPgDn)),
    cursesKey(KEY_ENTER, keys::character(keys::kEnter)),
    cursesKey(KEY_BACKSPACE, keys::character(keys::kBackspace)),
    cursesKey(KEY_DC, keys::character(keys::kDelete)),
    // Line feed arrives for Enter where the terminal sends it.
    character(10, keys::character(keys::kEnter)),
    character(13, keys::character(keys::kEnter)),
    character(8, keys::character(keys::kBackspace)),
    // Most terminals send DEL for the Backspace key; the Delete key arrives as
    // KEY_DC above.
    character(127, keys::character(keys::kBackspace)),
    character(27, keys::character(keys::kEsc)),
};

const std::array kExtraSequences = {
    // xterm and its relatives (VT220-style and application-mode keys).
    KeySequence{"\033OP", KEY_F(1)},
    KeySequence{"\033OQ", KEY_F(2)},
    KeySequence{"\033OR", KEY_F(3)},
    KeySequence{"\033OS", KEY_F(4)},
    // rxvt, PuTTY and old xterm send F1-F5 as ESC [ 11 ~ to ESC [ 15 ~.
    KeySequence{"\033[11~", KEY_F(1)},
    KeySequence{"\033[12~", KEY_F(2)},
    KeySequence{"\033[13~", KEY_F(3)},
    KeySequence{"\033[14~", KEY_F(4)},
    KeySequence{"\033[15~", KEY_F(5)},
    KeySequence{"\033[17~", KEY_F(6)},
    KeySequence{"\033[18~", KEY_F(7)},
    KeySequence{"\033[19~", KEY_F(8)},
    KeySequence{"\033[20~", KEY_F(9)},
    KeySequence{"\033[21~", KEY_F(10)},
    KeySequence{"\033[H", KEY_HOME},
    KeySequence{"\033OH", KEY_HOME},
    KeySequence{"\033[F", KEY_END},
    KeySequence{"\033OF", KEY_END},
    KeySequence{"\033OA", KEY_UP},
    KeySequence{"\033OB", KEY_DOWN},
    KeySequence{"\033OC", KEY_RIGHT},
    KeySequence{"\033OD", KEY_LEFT},
    KeySequence{"\033[A", KEY_UP},
    KeySequence{"\033[B", KEY_DOWN},
    KeySequence{"\033[C", KEY_RIGHT},
    KeySequence{"\033[D", KEY_LEFT},
    // rxvt.
    KeySequence{"\033[7~", KEY_HOME},
    KeySequence{"\033[8~", KEY_END},
    // The Linux console.
    KeySequence{"\033[[A", KEY_F(1)},
    KeySequence{"\033[[B", KEY_F(2)},
    KeySequence{"\033[[C", KEY_F(3)},
    KeySequence{"\033[[D", KEY_F(4)},
    KeySequence{"\033[[E", KEY_F(5)},
    // The Linux console, PuTTY, tmux and screen (VT220 editing keys).
    KeySequence{"\033[1~", KEY_HOME},
    KeySequence{"\033[4~", KEY_END},
    KeySequence{"\033[2~", KEY_IC},
    KeySequence{"\033[3~", KEY_DC},
    KeySequence{"\033[5~", KEY_PPAGE},
    KeySequence{"\033[6~", KEY_NPAGE},
};

}  // namespace

std::span<const KeyMapping> keyTable() {
  return kKeyTable;
}

std::optional<KeyPress> translateKey(bool isCursesKey, std::uint32_t code) {
  for (const KeyMapping& mapping : kKeyTable) {
    if (mapping.cursesKey == isCursesKey && static_cast<std::uint32_t>(mapping.code) == code) {
      return mapping.press;
    }
  }
  if (isCursesKey || code == 0) return std::nullopt;
  // Character 0 would read as the start of an extended key, so NUL (Ctrl-@)
  // is dropped above; other characters are typed as their CP437 byte.
  if (code < 0x80) return keys::character(static_cast<std::uint8_t>(code));
  if (code > 0x10FFFF) return std::nullopt;
  std::optional<std::uint8_t> byte = unicodeToCp437(static_cast<char32_t>(code));
  if (!byte) return std::nullopt;
  return keys::character(*byte);
}

std::span<const KeySequence> extraKeySequences() {
  return kExtraSequences;
}

}  // namespace quindle
