// The memory channel list panel.
#pragma once

namespace quindle {

struct MemoryListState {
  int half = 0;  // normal display mode: 0 shows indices 0-54, 1 shows 55-109
};

}  // namespace quindle
