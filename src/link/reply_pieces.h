// What the set sends, cut at each ";" into its replies, for a reader that
// does not know in advance what will come: the first-contact check, which
// asks questions the set may refuse. (The program's own exchanges read
// replies by count, link/rig_link.h.)
//
// A set of this kind answers "?;" to a command it cannot take: a refusal is
// a reply of its own and is never taken for the reply a question wants. It
// answers "ID;" with "ID" and its model number, "ID004;" for the TS-440S.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quindle {

// The set's answer to a command it cannot take.
constexpr std::string_view kRefusal = "?;";
// The TS-440S's answer to "ID;".
constexpr std::string_view kTs440sIdentity = "ID004;";

// Collects characters as they come and hands out each reply once its ";" has
// come. A run of characters with no ";" in it that is longer than any reply
// is handed out as it stands, so that a garbled line still shows.
class ReplyPieces {
 public:
  void add(std::string_view characters);
  // The replies complete so far, oldest first; they are taken out.
  std::vector<std::string> take();
  // Characters of a reply not complete yet, taken out too.
  std::string takeRest();

 private:
  std::string pending_;
};

bool isRefusal(std::string_view reply);
// The model number of an identity reply ("004" of "ID004;"), in either case;
// nothing for any other text.
std::optional<std::string> identityModel(std::string_view reply);

}  // namespace quindle
