#include "kit/scripted_clients.h"

#include <algorithm>
#include <set>

namespace quindle::testkit {

void ScriptedClients::send(Micros at, const std::string& line, int client) {
  lines_.push_back({client, at, line});
}

void ScriptedClients::goAway(Micros at, int client) {
  leaves_[client] = at;
}

bool ScriptedClients::gone(int client) const {
  const auto leaves = leaves_.find(client);
  return leaves != leaves_.end() && leaves->second <= clock_.now();
}

bool ScriptedClients::connected(int client) const {
  return !gone(client);
}

void ScriptedClients::serve(const LineHandler& handler) {
  std::erase_if(lines_, [this](const Line& line) { return gone(line.client); });
  std::set<int> held;
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (it->at > clock_.now() || held.count(it->client) != 0) {
      ++it;
      continue;
    }
    const LineReply reply = handler(it->client, it->text);
    if (reply.action == LineReply::Action::hold) {
      held.insert(it->client);
      ++it;
      continue;
    }
    replies[it->client] += reply.text;
    answeredAt[it->text] = clock_.now();
    answered.push_back({it->client, it->text, it->at, clock_.now(), reply.text});
    it = lines_.erase(it);
  }
}

Micros ScriptedClients::nextEventTime() {
  Micros next = kNoDeadline;
  for (const Line& line : lines_) {
    if (line.at > clock_.now()) next = std::min(next, line.at);
  }
  for (const auto& leaves : leaves_) {
    if (leaves.second > clock_.now()) next = std::min(next, leaves.second);
  }
  return next;
}

}  // namespace quindle::testkit
