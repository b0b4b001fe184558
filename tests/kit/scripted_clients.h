// Clients of the rig-control port whose request lines come at given fake
// times, and who may go away at a given fake time; what each line was
// answered, and when, is kept for the test.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/fake_time.h"
#include "platform/line_clients.h"

namespace quindle::testkit {

class ScriptedClients : public LineClients, public EventSource {
 public:
  explicit ScriptedClients(Clock& clock) : clock_(clock) {}

  // `line` from `client` at fake time `at`, after the client's earlier lines.
  void send(Micros at, const std::string& line, int client = 1);
  // The client's connection closes at fake time `at`: its lines not yet
  // taken are dropped; those answered meanwhile still count.
  void goAway(Micros at, int client);

  void serve(const LineHandler& handler) override;
  void watchedDescriptors(std::vector<WatchedDescriptor>&) const override {}
  bool connected(int client) const override;
  Micros nextEventTime() override;

  // One line taken and answered.
  struct Answered {
    int client;
    std::string line;
    Micros sentAt;
    Micros answeredAt;
    std::string reply;
  };
  // Everything a client was answered, in order.
  std::map<int, std::string> replies;
  // When a line was last answered, by its text.
  std::map<std::string, Micros> answeredAt;
  std::vector<Answered> answered;
  // Lines not yet answered.
  std::size_t waiting() const { return lines_.size(); }

 private:
  struct Line {
    int client;
    Micros at;
    std::string text;
  };
  bool gone(int client) const;
  Clock& clock_;
  std::vector<Line> lines_;
  std::map<int, Micros> leaves_;
  std::set<int> dropped_;  // gone, their lines dropped
};

}  // namespace quindle::testkit
