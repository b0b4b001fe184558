/*
 * Buffers the set's characters, cuts them into replies, and recognises a refusal or an identity
 * among the pieces.
 */
#include "link/reply_pieces.h"

#include <algorithm>

#include "link/replies.h"

namespace quindle {
namespace {

// No reply of the set is longer than the information report.
constexpr std::size_t kLongestReply = kInformationReplyLength;

}  // namespace

void ReplyPieces::add(std::string_view characters) {
  pending_.append(characters);
}

std::vector<std::string> ReplyPieces::take() {
  std::vector<std::string> replies;
  for (;;) {
    const std::size_t end = pending_.find(';');
    const std::size_t length = end == std::string::npos ? pending_.size() : end + 1;
    if (end == std::string::npos && length <= kLongestReply) break;
    // One character past the longest reply proves a run garbled: 38 without a ";" still wait,
    // while 50 give a piece of 39 and leave 11. A late ";" does not prevent the cut.
    const std::size_t cut = std::min(length, kLongestReply + 1);
    replies.push_back(pending_.substr(0, cut));
    pending_.erase(0, cut);
  }
  return replies;
}

std::string ReplyPieces::takeRest() {
  std::string rest;
  rest.swap(pending_);
  return rest;
}

bool isRefusal(std::string_view reply) {
  return reply == kRefusal;
}

std::optional<std::string> identityModel(std::string_view reply) {
  if (reply.size() < 4 || reply.back() != ';') return std::nullopt;
  if ((reply[0] != 'I' && reply[0] != 'i') || (reply[1] != 'D' && reply[1] != 'd')) {
    return std::nullopt;
  }
  // Two letters and the ";" come off, so "ID004;" leaves 6 - 3 = 3 characters. Any number of
  // digits from one up is taken.
  const std::string_view model = reply.substr(2, reply.size() - 3);
  for (char c : model) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::string(model);
}

}  // namespace quindle
