/*
 * Talks to a TCP server on the loopback interface with blocking sockets, using poll to bound the
 * time spent reading. Bytes that arrive collect in one buffer, from which lines are cut one call
 * at a time. The check for a closed connection reads from the same socket but throws away what it
 * gets, so answers still wanted must be read first.
 */
#include "kit/line_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace quindle::testkit {

int freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  // Port 0 lets the system choose a free port; only after the bind does getsockname report which
  // one.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

LineClient::LineClient(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On Linux the send time-out bounds connect as well as send, so a server that does not respond
  // cannot hang the test.
  timeval fiveSeconds{5, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &fiveSeconds, sizeof fiveSeconds);
  int one = 1;  // each request goes at once, as a client's library sends it
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
}

LineClient::~LineClient() {
  ::close(fd_);
}

bool LineClient::send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // would end the test process. A send may also take only part of the bytes, hence the loop.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string LineClient::readLine(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The buffer is searched before the socket is read, because one recv can bring several lines.
    // An unfinished line stays buffered after a time-out and is completed by a later call.
    const std::size_t lineEnd = received_.find('\n');
    if (lineEnd != std::string::npos) {
      std::string line = received_.substr(0, lineEnd + 1);
      received_.erase(0, lineEnd + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    if (left.count() < 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return "";
    received_.append(buffer, static_cast<std::size_t>(n));
  }
}

bool LineClient::closedByServer(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      char buffer[256];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      // Zero is an orderly close by the server; an error such as a reset counts as closed too.
      if (n <= 0) return true;
    }
  }
  return false;
}

}  // namespace quindle::testkit
