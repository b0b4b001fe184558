// The line server on the loopback interface: lines in, replies out, and the
// limits that keep a client from harming the program or the other clients.
#include "platform/line_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/fake_time.h"

namespace quindle {
namespace {

// Each row is parsed on its own. The host, port and ipv6 columns of an invalid row are fillers,
// because the loop goes on to the next row before it compares them.
TEST(ListenAddress, TakesAPortWithOrWithoutANumericAddress) {
  struct Case {
    const char* text;
    bool valid;
    const char* host;
    int port;
    bool ipv6;
  };
  const Case cases[] = {
      {"4532", true, "127.0.0.1", 4532, false},
      {"127.0.0.1:4532", true, "127.0.0.1", 4532, false},
      {"0.0.0.0:4532", true, "0.0.0.0", 4532, false},  // every interface, only when asked
      {"192.168.1.20:65535", true, "192.168.1.20", 65535, false},
      {"localhost:1", true, "127.0.0.1", 1, false},
      {"[::1]:4532", true, "::1", 4532, true},
      {"0", false, "", 0, false},
      {"65536", false, "", 0, false},
      {"99999999999", false, "", 0, false},
      {"-1", false, "", 0, false},
      {"45a", false, "", 0, false},
      {"", false, "", 0, false},
      {"127.0.0.1:", false, "", 0, false},
      {":4532", false, "", 0, false},
      {"example.org:4532", false, "", 0, false},  // no names are looked up
      {"300.1.1.1:4532", false, "", 0, false},
      {"::1:4532", false, "", 0, false},  // an IPv6 address wants brackets
      {"[::1]4532", false, "", 0, false},
      {"[nonsense]:4532", false, "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<ListenAddress> address = parseListenAddress(c.text);
    // A fatal check, because the comparisons below dereference the optional: a valid text that
    // failed to parse would leave nothing behind the arrow. It also ends the test at the first
    // wrong row.
    ASSERT_EQ(address.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
    EXPECT_EQ(address->ipv6, c.ipv6);
  }
  // The text form puts back the address that the bare port left out, and the brackets that parsing
  // strips from an IPv6 host.
  EXPECT_EQ(addressText(*parseListenAddress("4532")), "127.0.0.1:4532");
  EXPECT_EQ(addressText(*parseListenAddress("[::1]:4532")), "[::1]:4532");
}

TEST(ListenAddress, OnlyLoopbackAddressesKeepThePortToThisComputer) {
  struct Case {
    const char* text;
    bool loopback;
  };
  const Case cases[] = {
      {"4532", true},
      {"localhost:4532", true},
      {"127.0.0.1:4532", true},
      {"127.1.2.3:4532", true},
      {"[::1]:4532", true},
      {"[::ffff:127.0.0.1]:4532", true},
      {"0.0.0.0:4532", false},  // every interface
      {"192.168.1.20:4532", false},
      {"128.0.0.1:4532", false},
      {"[::]:4532", false},
      {"[fe80::1]:4532", false},
      {"[::ffff:10.0.0.1]:4532", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The parse result is dereferenced unchecked, so a row added to this table must be a text that
    // parseListenAddress accepts.
    EXPECT_EQ(loopbackOnly(*parseListenAddress(c.text)), c.loopback);
  }
}

// A client of the server on the loopback interface.
class TestClient {
 public:
  // The system completes a loopback connection from the listening socket's queue, so connect() can
  // return before the server has called accept. This matters because client and server share one
  // thread.
  explicit TestClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~TestClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  // Tells that the system made the connection, not that the server has taken the client in; tests
  // that need the latter wait on clientCount().
  bool connected() const { return connected_; }
  // Sends as much of `bytes` as the connection takes now; false once it is gone.
  bool send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      // MSG_NOSIGNAL turns a write to a connection the server has dropped into an error return;
      // without it SIGPIPE would end the whole test program.
      ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Closes the sending direction alone: the server reads an end of stream, while take() can still
  // receive replies.
  void endSending() { ::shutdown(fd_, SHUT_WR); }
  // What has arrived, without waiting; `closed` once the server has closed.
  std::string take() {
    std::string got;
    char buffer[4096];
    for (;;) {
      // The socket itself is a blocking one, so the flag is given on each call. A recv that waited
      // here would hold the thread that has to run serve(), and the reply would never be written.
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        got.append(buffer, static_cast<std::size_t>(n));
      } else {
        // Zero is an orderly close and is tested first, since errno says nothing then. An error
        // other than "nothing there yet", such as a reset, also counts as closed. Whatever came
        // before the close is already in the result.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closed = true;
        return got;
      }
    }
  }
  // Set by take() alone and never cleared, so a test has to call take() before it looks here.
  bool closed = false;

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// The brackets show exactly where the server cut the line: "m\r\n" must come back as "<m>", and a
// carriage return left in would show inside them.
LineReply echo(int, std::string_view line) {
  return {LineReply::Action::answer, "<" + std::string(line) + ">\n"};
}

class LineServerTest : public ::testing::Test {
 protected:
  // The system picks a free port, so tests running side by side do not collide. A fatal failure
  // here keeps the test body from running.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.listen(loopbackAnyPort(), error)) << error;
    port = server.boundPort();
    ASSERT_GT(port, 0);
  }
  static ListenAddress loopbackAnyPort() {
    ListenAddress address;
    address.port = 0;
    return address;
  }
  // Serves, waiting on the server's descriptors as the program's waits do,
  // until `done` holds or two seconds have passed.
  bool serveUntil(const std::function<bool()>& done, const LineHandler& handler = echo) {
    // Real time, not the fake clock: waiting here does not make any client idle for the server.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
      // Serving comes before the check, and the check before the deadline, so `done` sees the
      // result of every pass, the last one included. It runs once a pass, which lets the tests
      // collect received text inside it.
      server.serve(handler);
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      // Asked for anew on each pass, because serving can add or remove clients and change which of
      // them wait for output.
      std::vector<WatchedDescriptor> watched;
      server.watchedDescriptors(watched);
      std::vector<pollfd> fds;
      for (const WatchedDescriptor& d : watched) {
        fds.push_back(
            pollfd{d.fd, static_cast<short>((d.input ? POLLIN : 0) | (d.output ? POLLOUT : 0)), 0});
      }
      ::poll(fds.data(), fds.size(), 50);
    }
  }

  // Declared before the server, which keeps a reference to it: members are built in this order and
  // destroyed in reverse, so the clock outlives the server.
  testkit::FakeClock clock;
  LineServer server{clock};
  int port = 0;
};

TEST_F(LineServerTest, EachLineIsAnsweredInTheOrderSent) {
  TestClient client(port);
  ASSERT_TRUE(client.connected());
  std::string got;
  // Two lines in one packet, a carriage return, and a line in two pieces.
  client.send("f\nm\r\n\\get_");
  // Replies may arrive in pieces, so they are gathered until the whole text matches. The
  // unfinished "\get_" must bring no reply yet: any extra text would keep the match from ever
  // holding.
  ASSERT_TRUE(serveUntil([&] { return (got += client.take()) == "<f>\n<m>\n"; })) << got;
  client.send("freq\n");
  ASSERT_TRUE(serveUntil([&] { return (got += client.take()) == "<f>\n<m>\n<\\get_freq>\n"; }))
      << got;
  // The longest line, its carriage return come before its line end.
  const std::string longest(LineServer::kMaxLineLength, 'f');
  // 1024 characters and the carriage return make 1025 with no line end in sight. The serve()
  // between the two sends lets the server meet them in that state, where it must not yet take the
  // line for too long.
  client.send(longest + "\r");
  server.serve(echo);
  client.send("\n");
  got.clear();
  ASSERT_TRUE(serveUntil([&] { return (got += client.take()) == "<" + longest + ">\n"; }));
  EXPECT_FALSE(client.closed);
}

TEST_F(LineServerTest, ClientsThatBreakTheLimitsAreDroppedAndTheOthersCarryOn) {
  struct Case {
    const char* what;
    std::string sent;
    bool dropped;
  };
  // The NUL row gives its length, 3, since a string built from the bare literal would stop at the
  // NUL and send just "f".
  const Case cases[] = {
      {"a line of the longest length", std::string(LineServer::kMaxLineLength, 'f') + "\n", false},
      {"a line one longer", std::string(LineServer::kMaxLineLength + 1, 'f') + "\n", true},
      {"100 KiB and no line end", std::string(100 * 1024, 'x'), true},
      {"a NUL byte", std::string("f\0\n", 3), true},
      {"a byte above ASCII", "f\xff\n", true},
      {"an escape sequence", "\x1b[2J\n", true},
      {"tabs", "F\t14074000\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestClient bystander(port);
    TestClient client(port);
    // The server outlives the cases, while each case's clients close at the end of its pass. The
    // count settles at two when the former pair has gone and the new pair is in.
    ASSERT_TRUE(serveUntil([&] { return server.clientCount() == 2; }));
    client.send(c.sent);  // a dropped client may find the connection gone
    std::string got;
    if (c.dropped) {
      EXPECT_TRUE(serveUntil([&] {
        got += client.take();
        return client.closed;
      }));
      // The drop is silent: no reply, not even a refusal, precedes the close.
      EXPECT_EQ(got, "");
    } else {
      EXPECT_TRUE(serveUntil([&] { return !(got += client.take()).empty(); }));
      EXPECT_FALSE(client.closed);
    }
    std::string heard;
    // Sent after the other client's fate is settled, so the answer shows that a drop leaves its
    // neighbour's connection working.
    bystander.send("f\n");
    EXPECT_TRUE(serveUntil([&] { return (heard += bystander.take()) == "<f>\n"; })) << heard;
  }
}

TEST_F(LineServerTest, AClientThatStopsReadingIsDropped) {
  TestClient client(port);
  ASSERT_TRUE(serveUntil([&] { return server.clientCount() == 1; }));
  // A reply is 8193 characters, so eight that the connection cannot take, 65544 in all, already
  // exceed kMaxUnsent, which is 65536.
  const LineHandler big = [](int, std::string_view) {
    return LineReply{LineReply::Action::answer, std::string(8 * 1024, 'r') + "\n"};
  };
  // Requests without end, never a reply read: the replies pile up until the
  // server gives up on the client.
  const std::string requests(LineServer::kInputLimit / 2, '\n');
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (server.clientCount() == 1 && std::chrono::steady_clock::now() < end) {
    // A failed send means that the server has closed the connection; the count below confirms it.
    // If the deadline ends the loop instead, the count is still 1 and the test fails.
    if (!client.send(requests)) break;
    server.serve(big);
  }
  EXPECT_EQ(server.clientCount(), 0);
}

TEST_F(LineServerTest, AHeldLineKeepsTheClientsLaterLinesBehindIt) {
  TestClient client(port);
  bool release = false;
  std::vector<std::string> offered;
  const LineHandler holdFirst = [&](int, std::string_view line) {
    offered.emplace_back(line);
    // A held line is offered again on the next serve(), which is how the handler gets to answer it
    // once `release` is set.
    if (line == "F 1" && !release) return LineReply{LineReply::Action::hold, ""};
    return echo(0, line);
  };
  client.send("F 1\nf\n");
  ASSERT_TRUE(serveUntil([&] { return !offered.empty(); }, holdFirst));
  server.serve(holdFirst);
  // Exactly two offers: serveUntil stops after the pass that made the first, and the single
  // serve() above makes the second.
  EXPECT_EQ(offered, (std::vector<std::string>{"F 1", "F 1"})) << "f waits behind the held line";
  EXPECT_EQ(client.take(), "");
  release = true;
  std::string got;
  ASSERT_TRUE(serveUntil([&] { return (got += client.take()) == "<F 1>\n<f>\n"; }, holdFirst))
      << got;
}

TEST_F(LineServerTest, AClientThatEndsItsSideStillGetsItsRepliesAndQuitCloses) {
  TestClient leaving(port);
  leaving.send("f\nm\n");
  // Both lines and the end of the stream are under way before the server first serves this client,
  // so it must answer what it read before it acts on the end.
  leaving.endSending();
  std::string got;
  ASSERT_TRUE(serveUntil([&] {
    got += leaving.take();
    return leaving.closed;
  }));
  EXPECT_EQ(got, "<f>\n<m>\n");

  TestClient quitting(port);
  const LineHandler quit = [](int, std::string_view line) {
    return line == "q" ? LineReply{LineReply::Action::answerAndClose, "RPRT 0\n"} : echo(0, line);
  };
  // Both lines go out together, so "f" can already be in the server's hands when the answer to "q"
  // closes the connection.
  quitting.send("q\nf\n");
  got.clear();
  ASSERT_TRUE(serveUntil(
      [&] {
        got += quitting.take();
        return quitting.closed;
      },
      quit));
  EXPECT_EQ(got, "RPRT 0\n") << "nothing after quit is answered";
}

// Whoever keeps something for a client (the set it keyed) learns when the
// connection has gone, whichever side closed it.
TEST_F(LineServerTest, AClientIsConnectedUntilItsConnectionCloses) {
  // Zero serves as "no line seen yet"; the server's numbers start at 1.
  int id = 0;
  const LineHandler note = [&](int client, std::string_view line) {
    id = client;
    return echo(client, line);
  };
  auto client = std::make_unique<TestClient>(port);
  client->send("f\n");
  ASSERT_TRUE(serveUntil([&] { return id != 0; }, note));
  EXPECT_TRUE(server.connected(id));
  EXPECT_FALSE(server.connected(id + 1)) << "a number no client has";
  // Destroying the object closes the socket. No further line arrives, so `id` still names the
  // departed client while the server is polled.
  client.reset();
  EXPECT_TRUE(serveUntil([&] { return !server.connected(id); }, note));
}

TEST_F(LineServerTest, ConnectionsBeyondTheLimitAreRefusedWhileNoPlaceIsIdle) {
  std::vector<std::unique_ptr<TestClient>> clients;
  for (int i = 0; i < LineServer::kMaxClients; ++i) {
    clients.push_back(std::make_unique<TestClient>(port));
  }
  ASSERT_TRUE(serveUntil([&] { return server.clientCount() == LineServer::kMaxClients; }));
  TestClient oneTooMany(port);
  std::string refusal;
  EXPECT_TRUE(serveUntil([&] {
    refusal += oneTooMany.take();
    return oneTooMany.closed;
  }));
  EXPECT_EQ(refusal, LineServer::kRefusal);
  EXPECT_EQ(server.clientCount(), LineServer::kMaxClients);
  // A place that comes free is taken again.
  clients.pop_back();
  // The server has to notice the departure first; a client connecting while all eight places still
  // count as taken would be refused.
  ASSERT_TRUE(serveUntil([&] { return server.clientCount() == LineServer::kMaxClients - 1; }));
  TestClient later(port);
  later.send("f\n");
  std::string got;
  EXPECT_TRUE(serveUntil([&] { return (got += later.take()) == "<f>\n"; })) << got;
}

// Client i last sends at second i; a newcomer takes the place of the one idle
// longest once that one has been idle over a minute, and is refused before.
TEST_F(LineServerTest, ANewClientTakesThePlaceIdleLongestAfterAMinute) {
  std::vector<std::unique_ptr<TestClient>> clients;
  for (int i = 0; i < LineServer::kMaxClients; ++i) {
    // Set before the client connects and sends, and left alone until its reply is back, so that
    // the server hears client i at second i.
    clock.advanceTo(i * kMicrosPerSecond);
    clients.push_back(std::make_unique<TestClient>(port));
    clients.back()->send("f\n");
    std::string got;
    ASSERT_TRUE(serveUntil([&] { return (got += clients.back()->take()) == "<f>\n"; }));
  }
  struct Arrival {
    Micros at;
    bool admitted;
    int replaced;  // the client whose place it takes
  };
  // Idle time is the arrival less i seconds. At 60 s + 1 us client 0 has passed the minute and
  // goes; client 1 then stands at 59 s + 1 us, and passes it at 61 s + 1 us. Rows must stay in
  // time order, as the clock is moved forward through them.
  const Arrival arrivals[] = {
      {59 * kMicrosPerSecond, false, -1},  // client 0 idle 59 s
      {60 * kMicrosPerSecond, false, -1},  // a minute exactly is not over it
      {60 * kMicrosPerSecond + 1, true, 0},
      {60 * kMicrosPerSecond + 1, false, -1},  // client 1 idle just under a minute
      {61 * kMicrosPerSecond + 1, true, 1},
  };
  // Keeps every newcomer connected to the end. If an admitted one were destroyed, its place would
  // come free and the next arrival would get in without replacing anyone.
  std::vector<std::unique_ptr<TestClient>> newcomers;
  for (const Arrival& a : arrivals) {
    SCOPED_TRACE(testing::Message() << "a newcomer at " << a.at << " us");
    clock.advanceTo(a.at);
    newcomers.push_back(std::make_unique<TestClient>(port));
    TestClient& newcomer = *newcomers.back();
    newcomer.send("m\n");
    std::string got;
    if (a.admitted) {
      ASSERT_TRUE(serveUntil([&] { return (got += newcomer.take()) == "<m>\n"; })) << got;
      TestClient& replaced = *clients[static_cast<std::size_t>(a.replaced)];
      // This take() is also what sets `closed` for the check that follows.
      EXPECT_EQ(replaced.take(), "");
      EXPECT_TRUE(replaced.closed) << "the idle client is closed";
    } else {
      ASSERT_TRUE(serveUntil([&] {
        got += newcomer.take();
        return newcomer.closed;
      }));
      EXPECT_EQ(got, LineServer::kRefusal);
    }
    // Holds either way: an admitted newcomer replaces one client, and a refused one takes no
    // place.
    EXPECT_EQ(server.clientCount(), LineServer::kMaxClients);
  }
  // The clients that kept their places are still answered.
  for (std::size_t i = 2; i < clients.size(); ++i) {
    // Clients 0 and 1 gave up their places above, hence the start at 2.
    clients[i]->send("f\n");
    std::string got;
    EXPECT_TRUE(serveUntil([&] { return (got += clients[i]->take()) == "<f>\n"; })) << i;
  }
}

TEST_F(LineServerTest, OnlyWhatWaitsForOutputIsWatchedForIt) {
  TestClient client(port);
  ASSERT_TRUE(serveUntil([&] { return server.clientCount() == 1; }));
  std::vector<WatchedDescriptor> watched;
  server.watchedDescriptors(watched);
  ASSERT_EQ(watched.size(), 2u);  // the listener and the client
  for (const WatchedDescriptor& d : watched) {
    EXPECT_TRUE(d.input);
    EXPECT_FALSE(d.output) << "nothing to send: the waits must not wake for output";
  }
}

TEST(LineServer, APortInUseIsRefusedWithTheReason) {
  testkit::FakeClock clock;
  LineServer first(clock);
  LineServer second(clock);
  std::string error;
  ListenAddress address;
  address.port = 0;
  ASSERT_TRUE(first.listen(address, error)) << error;
  // The port the first server was given is certain to be taken, as that server goes on listening
  // until the test ends.
  address.port = first.boundPort();
  EXPECT_FALSE(second.listen(address, error));
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
}

}  // namespace
}  // namespace quindle
