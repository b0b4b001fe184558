/*
 * Feeds characters in chunks and checks the replies cut from them and what is left over, then
 * tries single replies as refusal and identity.
 */
#include "link/reply_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quindle {
namespace {

// At 38 characters this is as long as a reply can be, so it must come out uncut.
const std::string kReport = "IF00014195000     +000000 0002000    ;";

TEST(ReplyPieces, CutsAtEachSemicolonHoweverTheCharactersArrive) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::vector<std::string> replies;
    std::string rest;
  };
  const Case cases[] = {
      {"one reply", {"ID004;"}, {"ID004;"}, ""},
      {"a refusal before a report, in pieces",
       {"?", ";" + kReport.substr(0, 9), kReport.substr(9)},
       {"?;", kReport},
       ""},
      {"a reply not complete yet", {"ID0"}, {}, "ID0"},
      // A garbled line never shows a ";", yet what came still shows.
      {"garble longer than any reply",
       {std::string(50, 'x')},
       {std::string(39, 'x')},
       std::string(11, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplyPieces pieces;
    std::vector<std::string> replies;
    for (const std::string& chunk : c.chunks) {
      pieces.add(chunk);
      // Taking after every chunk shows that an unfinished reply is held from one call to the next.
      for (std::string& reply : pieces.take()) replies.push_back(reply);
    }
    EXPECT_EQ(replies, c.replies);
    EXPECT_EQ(pieces.takeRest(), c.rest);
    // The second call finds nothing, since the first emptied the buffer.
    EXPECT_EQ(pieces.takeRest(), "");
  }
}

TEST(ReplyPieces, KnowsTheRefusalAndTheIdentity) {
  EXPECT_TRUE(isRefusal("?;"));
  EXPECT_FALSE(isRefusal("?"));
  EXPECT_EQ(identityModel("ID004;"), "004");
  EXPECT_EQ(identityModel("id019;"), "019");
  // "ID;" is refused for having no digits, "ID004" for its missing end.
  for (const char* other : {"ID;", "ID00x;", "ID004", "?;", "IF004;"}) {
    EXPECT_EQ(identityModel(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace quindle
