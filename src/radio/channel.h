// The set's memory channels 00-99 and their slots.
//
// Channels 00-89 hold one frequency and mode each; 90-99 are split channels
// with a receive and a transmit half. The slots are numbered 0-109: 0-89
// the plain channels, then the receive and transmit half of 90, of 91, ...
// of 99 (channel c's halves at 2c - 90 and 2c - 89).
#pragma once

#include <compare>
#include <optional>

namespace quindle {

class Channel {
 public:
  static constexpr int kCount = 100;

  // The channel of a number 0-99; nothing for any other.
  static constexpr std::optional<Channel> of(int number) {
    if (number < 0 || number >= kCount) return std::nullopt;
    return Channel(number);
  }
  constexpr int number() const { return number_; }
  // A split channel (90-99): a receive and a transmit half.
  constexpr bool isSplit() const { return number_ >= kFirstSplit; }
  constexpr auto operator<=>(const Channel&) const = default;

  // The first split channel, for the slots' numbering.
  static constexpr int kFirstSplit = 90;

 private:
  constexpr explicit Channel(int number) : number_(number) {}
  int number_ = 0;
};

constexpr int kMemorySlots = 110;

// A channel and its half: the transmit half only on a split channel.
struct MemorySlot {
  Channel channel = *Channel::of(0);
  bool transmitHalf = false;

  // The slot's number, 0-109.
  constexpr int index() const {
    const int c = channel.number();
    if (!channel.isSplit()) return c;
    return 2 * c - Channel::kFirstSplit + (transmitHalf ? 1 : 0);
  }
  // The slot numbered `index`; nothing outside 0-109.
  static constexpr std::optional<MemorySlot> ofIndex(int index) {
    if (index < 0 || index >= kMemorySlots) return std::nullopt;
    if (index < Channel::kFirstSplit) return MemorySlot{*Channel::of(index), false};
    const int past = index - Channel::kFirstSplit;
    return MemorySlot{*Channel::of(Channel::kFirstSplit + past / 2), past % 2 == 1};
  }
  constexpr bool operator==(const MemorySlot&) const = default;
};

// The same mapping for a bare channel number and slot number, as the
// memory table and the memory list count them: -1 (false) outside their
// ranges.
constexpr int memoryIndexOf(int channel, bool transmitHalf = false) {
  const std::optional<Channel> c = Channel::of(channel);
  return c ? MemorySlot{*c, transmitHalf && c->isSplit()}.index() : -1;
}
constexpr int channelOfIndex(int index) {
  const std::optional<MemorySlot> slot = MemorySlot::ofIndex(index);
  return slot ? slot->channel.number() : -1;
}
constexpr bool isTransmitHalf(int index) {
  const std::optional<MemorySlot> slot = MemorySlot::ofIndex(index);
  return slot && slot->transmitHalf;
}
// A channel number of a split channel (90-99).
constexpr bool isSplitChannel(int channel) {
  const std::optional<Channel> c = Channel::of(channel);
  return c && c->isSplit();
}

}  // namespace quindle
