// A TCP server of text lines on one listening socket: the rig-control port.
//
// Nothing in it blocks and it has no thread: serve() accepts, reads, answers
// and writes only what can be done at once, and the program's waits watch
// its sockets (watchedDescriptors) so that it is served when a client
// connects, sends or can take more of its replies.
//
// Limits, so that no client can harm the program or the other clients:
//  - at most kMaxClients at once. When every place is taken, a new client
//    takes the place of the client idle longest (nothing heard from it since
//    it connected or last sent) if that one has been idle over kIdlePlace;
//    it is closed. Otherwise the new client gets the refusal kRefusal (the
//    busy code of the port's replies, which a Hamlib client takes as a
//    failed open) and is closed. A client whose line waits for its answer
//    is never idle;
//  - a line holds at most kMaxLineLength characters before its line end; a
//    client whose line runs longer is dropped;
//  - a line is printable ASCII and tabs (a carriage return before the line
//    end is dropped); a client that sends anything else is not speaking the
//    protocol and is dropped;
//  - at most kInputLimit characters are taken in ahead of the lines being
//    answered, so a client whose line is held cannot pile up more;
//  - replies not yet read are kept up to kMaxUnsent characters; a client
//    that leaves more than that unread has stopped reading and is dropped.
// A client that closes its side still gets the replies to what it sent.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/line_clients.h"

namespace quindle {

// Where to listen: a numeric address and a port.
struct ListenAddress {
  std::string host = "127.0.0.1";
  int port = 0;
  bool ipv6 = false;
};

// "[ADDRESS:]PORT": PORT 1-65535; ADDRESS a numeric IPv4 address,
// "localhost" (127.0.0.1) or a numeric IPv6 address in brackets; without it
// 127.0.0.1. No names are looked up. Nothing when the text is none of these.
std::optional<ListenAddress> parseListenAddress(std::string_view text);
// "127.0.0.1:4532", "[::1]:4532".
std::string addressText(const ListenAddress& address);
// Whether only this computer reaches `address`: 127.0.0.0/8, ::1, or an
// IPv6-mapped 127.x address.
bool loopbackOnly(const ListenAddress& address);

class LineServer : public LineClients {
 public:
  static constexpr int kMaxClients = 8;
  static constexpr std::size_t kMaxLineLength = 1024;
  static constexpr std::size_t kInputLimit = 4 * kMaxLineLength;
  static constexpr std::size_t kMaxUnsent = 64 * 1024;
  static constexpr Micros kIdlePlace = 60 * kMicrosPerSecond;
  static constexpr std::string_view kRefusal = "RPRT -14\n";

  // Idle time is measured on `clock`.
  explicit LineServer(Clock& clock) : clock_(clock) {}
  ~LineServer();
  LineServer(const LineServer&) = delete;
  LineServer& operator=(const LineServer&) = delete;

  // Opens the listening socket (port 0: one the system picks). False, with
  // the reason in `error`, when it cannot.
  bool listen(const ListenAddress& address, std::string& error);
  // The port listened on; 0 before listen().
  int boundPort() const;
  // Closes the listening socket and every client.
  void close();

  void serve(const LineHandler& handler) override;
  void watchedDescriptors(std::vector<WatchedDescriptor>& out) const override;
  bool connected(int client) const override;

  int clientCount() const { return static_cast<int>(clients_.size()); }

 private:
  struct Client {
    int fd = -1;
    int id = 0;
    std::string input;   // received, not yet answered
    std::string output;  // replies not yet sent
    bool held = false;   // the first line waits for its answer
    bool ended = false;  // the client closed its side
    bool closing = false;
    bool broken = false;   // to be dropped now
    Micros lastHeard = 0;  // connected, or last sent something
  };

  void acceptClients();
  // Makes room for a new client when every place is taken; false when no
  // client has been idle long enough to give up its place.
  bool freePlace();
  void readFrom(Client& client);
  void answerLines(Client& client, const LineHandler& handler);
  void writeTo(Client& client);

  Clock& clock_;
  int listener_ = -1;
  bool acceptPaused_ = false;  // out of descriptors: wait until a client leaves
  std::vector<Client> clients_;
  int nextId_ = 1;
};

}  // namespace quindle
