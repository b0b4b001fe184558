// What the set works from: VFO A, VFO B or a memory channel, and the two
// VFOs themselves.
#pragma once

#include <optional>

namespace quindle {

// In the order of the set's function digits 0-2.
enum class Function { vfoA, vfoB, memory };

enum class Vfo { a, b };

// The digit the set sends and takes for the function, '0' to '2'.
constexpr char wireDigit(Function function) {
  return static_cast<char>('0' + static_cast<int>(function));
}
// The function of a wire digit '0'-'2'; nothing for any other character.
constexpr std::optional<Function> functionOfDigit(char digit) {
  if (digit < '0' || digit > '2') return std::nullopt;
  return static_cast<Function>(digit - '0');
}

constexpr Function functionOf(Vfo vfo) {
  return vfo == Vfo::a ? Function::vfoA : Function::vfoB;
}
// The VFO a function works from; nothing for memory.
constexpr std::optional<Vfo> vfoOf(Function function) {
  if (function == Function::memory) return std::nullopt;
  return function == Function::vfoA ? Vfo::a : Vfo::b;
}
constexpr Vfo otherVfo(Vfo vfo) {
  return vfo == Vfo::a ? Vfo::b : Vfo::a;
}
// 0 for VFO A, 1 for VFO B: where a pair of per-VFO values keeps each.
constexpr int indexOf(Vfo vfo) {
  return vfo == Vfo::a ? 0 : 1;
}

}  // namespace quindle
