// A client of the rig-control port that speaks the protocol itself, line
// by line, over TCP on the loopback interface.
#pragma once

#include <string>

namespace quindle::testkit {

// A port on the loopback interface that nothing listens on just now; 0 when
// none could be had.
int freeLoopbackPort();

class LineClient {
 public:
  explicit LineClient(int port);
  ~LineClient();
  LineClient(const LineClient&) = delete;
  LineClient& operator=(const LineClient&) = delete;

  bool connected() const { return connected_; }
  // False once the connection has gone.
  bool send(const std::string& bytes);
  // One line of the answer, with its line end; empty after `timeoutMs`.
  std::string readLine(int timeoutMs);
  // Whether the server has closed the connection, within `timeoutMs`.
  bool closedByServer(int timeoutMs);

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string received_;  // read and not yet handed out
};

}  // namespace quindle::testkit
