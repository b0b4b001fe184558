/*
 * Runs a line-based TCP server on non-blocking sockets, driven wholly by repeated calls to
 * `serve`. Each call accepts waiting connections, then takes every client through reading,
 * answering and writing, and only afterwards drops the finished ones. Bytes collect in a client's
 * `input`, complete lines go to the handler, and replies queue in `output` until the socket takes
 * them. The steps report trouble by setting `broken`, `ended` or `closing` on the client, and the
 * sweep at the end of `serve` acts on those flags. Between calls, `watchedDescriptors` names the
 * sockets worth waiting for.
 */
#include "platform/line_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/decimal_text.h"

namespace quindle {
namespace {

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// Five digits at most keep the sum within an int, since 99999 is the largest value reached before
// the range check. Leading zeros are accepted: "00080" gives 80.
std::optional<int> portOf(std::string_view text) {
  if (!allDigits(text) || text.size() > 5) return std::nullopt;
  int port = 0;
  for (char c : text) port = port * 10 + (c - '0');
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

// A line a client may send: printable ASCII and tabs.
bool printableLine(std::string_view line) {
  for (char c : line) {
    // Through unsigned char, bytes from 0x80 up compare as large values instead of negative ones
    // where char is signed, so UTF-8 text fails the upper bound.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte > 0x7e) return false;
  }
  return true;
}

void closeDescriptor(int fd) {
  while (::close(fd) != 0 && errno == EINTR) {
  }
}

// Tells a client there is no place for it, as far as that goes without
// waiting, and closes the connection. What it sent already is read first,
// so that the close does not reset the connection before the client has
// read the refusal.
void refuse(int fd) {
  const std::string_view refusal = LineServer::kRefusal;
  ::send(fd, refusal.data(), refusal.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  char discard[1024];
  // At most four reads, 4096 bytes, so a client that keeps sending cannot hold up the accept loop.
  for (int i = 0; i < 4 && ::recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0; ++i) {
  }
  closeDescriptor(fd);
}

}  // namespace

// Takes a bare port, an IPv4 address or "localhost" with a port, or a bracketed IPv6 address with
// a port. A bare port leaves `host` as ListenAddress sets it up.
std::optional<ListenAddress> parseListenAddress(std::string_view text) {
  ListenAddress address;
  std::string_view portText = text;
  if (!text.empty() && text[0] == '[') {
    const std::size_t close = text.find("]:");
    if (close == std::string_view::npos) return std::nullopt;
    // For "[::1]:8080" `close` is 4: the host is the three characters from 1, "::1", and the port
    // text starts at 6.
    address.host = std::string(text.substr(1, close - 1));
    address.ipv6 = true;
    portText = text.substr(close + 2);
    in6_addr probe{};
    if (inet_pton(AF_INET6, address.host.c_str(), &probe) != 1) return std::nullopt;
  } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    // Splitting at the last colon turns an unbracketed "::1:80" into host "::1", which the IPv4
    // check below refuses. An empty host, as in ":80", fails there too.
    address.host = std::string(text.substr(0, colon));
    portText = text.substr(colon + 1);
    if (address.host == "localhost") address.host = "127.0.0.1";
    in_addr probe{};
    if (inet_pton(AF_INET, address.host.c_str(), &probe) != 1) return std::nullopt;
  }
  const std::optional<int> port = portOf(portText);
  if (!port) return std::nullopt;
  address.port = *port;
  return address;
}

std::string addressText(const ListenAddress& address) {
  const std::string port = std::to_string(address.port);
  return address.ipv6 ? "[" + address.host + "]:" + port : address.host + ":" + port;
}

bool loopbackOnly(const ListenAddress& address) {
  if (address.ipv6) {
    in6_addr bytes{};
    if (inet_pton(AF_INET6, address.host.c_str(), &bytes) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&bytes)) return true;
    return IN6_IS_ADDR_V4MAPPED(&bytes) && bytes.s6_addr[12] == 127;
  }
  in_addr bytes{};
  if (inet_pton(AF_INET, address.host.c_str(), &bytes) != 1) return false;
  return (ntohl(bytes.s_addr) >> 24) == 127;
}

LineServer::~LineServer() {
  close();
}

// Any earlier listener and its clients are closed first, even if the new address then fails.
// `listener_` is set only once bind and listen have both succeeded.
bool LineServer::listen(const ListenAddress& address, std::string& error) {
  close();
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (address.ipv6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(static_cast<std::uint16_t>(address.port));
    if (inet_pton(AF_INET6, address.host.c_str(), &in6->sin6_addr) != 1) {
      error = "not an address";
      return false;
    }
    length = sizeof *in6;
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
    in4->sin_family = AF_INET;
    in4->sin_port = htons(static_cast<std::uint16_t>(address.port));
    if (inet_pton(AF_INET, address.host.c_str(), &in4->sin_addr) != 1) {
      error = "not an address";
      return false;
    }
    length = sizeof *in4;
  }
  const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (address.ipv6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
      ::listen(fd, kMaxClients) != 0) {
    error = std::strerror(errno);
    closeDescriptor(fd);
    return false;
  }
  listener_ = fd;
  return true;
}

// Asks the socket itself, so the answer is right even when `listen` was given port 0 and the
// system chose one. Gives 0 when not listening.
int LineServer::boundPort() const {
  if (listener_ < 0) return 0;
  sockaddr_storage storage{};
  socklen_t length = sizeof storage;
  if (getsockname(listener_, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return 0;
  if (storage.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
  }
  return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
}

void LineServer::close() {
  for (Client& client : clients_) closeDescriptor(client.fd);
  clients_.clear();
  if (listener_ >= 0) closeDescriptor(listener_);
  listener_ = -1;
}

void LineServer::acceptClients() {
  if (listener_ < 0 || acceptPaused_) return;
  for (;;) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      // Out of descriptors or memory: the connection stays queued, and the
      // listener is not watched until a client leaves, lest the waits spin.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        acceptPaused_ = true;
      }
      return;
    }
    // When full, a newcomer gets in only if `freePlace` can drop an idle client; otherwise it is
    // refused and the loop goes on to the next connection.
    if (clientCount() >= kMaxClients && !freePlace()) {
      refuse(fd);
      continue;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Client client;
    client.fd = fd;
    client.id = nextId_++;
    client.lastHeard = clock_.now();
    clients_.push_back(std::move(client));
  }
}

// Drops the client heard from longest ago, provided its silence exceeds `kIdlePlace`. Held clients
// are passed over, as they are waiting for an answer; the flag is the one left by the previous
// `serve`.
bool LineServer::freePlace() {
  auto idlest = clients_.end();
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    if (it->held) continue;
    if (idlest == clients_.end() || it->lastHeard < idlest->lastHeard) idlest = it;
  }
  if (idlest == clients_.end() || clock_.now() - idlest->lastHeard <= kIdlePlace) return false;
  closeDescriptor(idlest->fd);
  clients_.erase(idlest);
  return true;
}

void LineServer::readFrom(Client& client) {
  char buffer[2048];
  while (!client.ended && client.input.size() < kInputLimit) {
    // Capping each read by the remaining room keeps `input` from ever exceeding `kInputLimit`.
    const std::size_t room = std::min(sizeof buffer, kInputLimit - client.input.size());
    const ssize_t got = ::recv(client.fd, buffer, room, MSG_DONTWAIT);
    if (got > 0) {
      client.input.append(buffer, static_cast<std::size_t>(got));
      client.lastHeard = clock_.now();
    } else if (got == 0) {
      client.ended = true;
    } else if (errno == EINTR) {
      continue;
    } else {
      if (errno != EAGAIN && errno != EWOULDBLOCK) client.broken = true;
      return;
    }
  }
  if (client.input.size() >= kInputLimit && !client.ended) {
    // Not read further until lines are answered; a connection that broke
    // meanwhile would keep the waits awake, so look at it now.
    char probe = 0;
    // Peeking leaves the byte in the socket for a later read. Only an error counts here; an
    // orderly end is noticed once there is room to read again.
    const ssize_t peeked = ::recv(client.fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      client.broken = true;
    }
  }
}

void LineServer::answerLines(Client& client, const LineHandler& handler) {
  while (!client.broken && !client.closing) {
    const std::size_t end = client.input.find('\n');
    if (end == std::string::npos) {
      // The line so far is already too long (a carriage return may still
      // stand before its line end), or the client has gone without ending it.
      if (client.input.size() > kMaxLineLength + 1) client.broken = true;
      // A last line without its line feed is discarded, never offered to the handler.
      if (client.ended) client.input.clear();
      return;
    }
    // `line` points into `client.input`, so the text must not be erased until the handler has
    // returned.
    std::string_view line(client.input.data(), end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A bad line ends the connection without a reply, and replies already queued for earlier lines
    // are not sent either.
    if (line.size() > kMaxLineLength || !printableLine(line)) {
      client.broken = true;
      return;
    }
    LineReply reply = handler(client.id, line);
    if (reply.action == LineReply::Action::hold) {
      // The line stays at the front of `input`, so the next `serve` finds it again.
      client.held = true;
      return;
    }
    client.output += reply.text;
    client.input.erase(0, end + 1);
    if (reply.action == LineReply::Action::answerAndClose) client.closing = true;
  }
}

void LineServer::writeTo(Client& client) {
  while (!client.broken && !client.output.empty()) {
    const ssize_t sent =
        ::send(client.fd, client.output.data(), client.output.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      client.output.erase(0, static_cast<std::size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else {
      if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) client.broken = true;
      break;
    }
  }
  // Checked after sending, so only what the socket would not take counts against the limit.
  if (client.output.size() > kMaxUnsent) client.broken = true;  // it stopped reading
}

void LineServer::serve(const LineHandler& handler) {
  acceptClients();
  for (Client& client : clients_) {
    client.held = false;
    readFrom(client);
    answerLines(client, handler);
    writeTo(client);
  }
  // A client that has stopped sending stays until its held line is answered and its output is
  // gone; a broken one goes at once.
  std::erase_if(clients_, [this](const Client& client) {
    const bool done = (client.closing || client.ended) && !client.held && client.output.empty();
    if (!client.broken && !done) return false;
    closeDescriptor(client.fd);
    // The close gave back a descriptor, so accepting can be tried again.
    acceptPaused_ = false;
    return true;
  });
}

// A client that broke during `serve` still counts as connected until the sweep at its end.
bool LineServer::connected(int client) const {
  return std::any_of(clients_.begin(), clients_.end(),
                     [client](const Client& c) { return c.id == client; });
}

void LineServer::watchedDescriptors(std::vector<WatchedDescriptor>& out) const {
  if (listener_ >= 0 && !acceptPaused_) out.push_back({listener_, true, false});
  for (const Client& client : clients_) {
    // Every client is watched, if only for the error or hang-up that poll
    // always reports, so a broken connection is found and closed.
    const bool input = !client.ended && client.input.size() < kInputLimit;
    // Input is not asked for after the client's end, since a socket at end of file always reads as
    // ready and the wait would return at once. Likewise, room to write matters only while output
    // is pending.
    out.push_back({client.fd, input, !client.output.empty()});
  }
}

}  // namespace quindle
