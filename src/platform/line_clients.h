// Clients that send request lines and read the replies: what a line server
// offers the code that answers, whether the clients come over TCP
// (platform/line_server.h) or from a test.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/waiter.h"

namespace quindle {

// What becomes of one request line.
struct LineReply {
  enum class Action {
    answer,          // `text` goes back; the next line follows
    hold,            // nothing yet: the line is offered again at the next serve,
                     // and the client's later lines wait behind it
    answerAndClose,  // `text` goes back, then the connection is closed
  };
  Action action = Action::answer;
  std::string text;
};

// `client` tells the clients apart; a number is never given to two clients.
using LineHandler = std::function<LineReply(int client, std::string_view line)>;

class LineClients {
 public:
  virtual ~LineClients() = default;
  // Takes what the clients sent, offers each complete line to `handler` (a
  // client's lines in the order sent) and sends the replies, as far as
  // that goes without blocking.
  virtual void serve(const LineHandler& handler) = 0;
  // The descriptors a wait watches for the clients.
  virtual void watchedDescriptors(std::vector<WatchedDescriptor>& out) const = 0;
  // Whether the client numbered `client` is still connected; false once its
  // connection has closed, from either side.
  virtual bool connected(int client) const = 0;
};

}  // namespace quindle
