/*
 * Plays request lines against a handler on a fake clock. Lines and departures are queued by time;
 * serve() first drops the lines of clients that have left, then offers the due ones to the handler
 * and records its answers, and nextEventTime() says when to look again. Both rely on lines_
 * staying sorted by time.
 */
#include "kit/scripted_clients.h"

#include <algorithm>
#include <set>

namespace quindle::testkit {

void ScriptedClients::send(Micros at, const std::string& line, int client) {
  // Kept in the order they come, so that a serve looks no further than now.
  const auto after = std::upper_bound(lines_.begin(), lines_.end(), at,
                                      [](Micros t, const Line& l) { return t < l.at; });
  // Equal times keep call order: with lines at 10 and 20, a new one at 10 goes between them.
  lines_.insert(after, {client, at, line});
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
  for (const auto& [client, at] : leaves_) {
    if (at > clock_.now() || !dropped_.insert(client).second) continue;
    std::erase_if(lines_, [client = client](const Line& line) { return line.client == client; });
  }
  // A held line blocks its client's later lines for this pass, so each client is answered in order
  // while others go on. It stays queued for the next serve().
  std::set<int> held;
  for (auto it = lines_.begin(); it != lines_.end() && it->at <= clock_.now();) {
    if (held.count(it->client) != 0) {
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
  // Strictly later than now: a held line is already due and must not produce a wake-up time in the
  // past.
  const auto later = std::upper_bound(lines_.begin(), lines_.end(), clock_.now(),
                                      [](Micros t, const Line& l) { return t < l.at; });
  Micros next = later == lines_.end() ? kNoDeadline : later->at;
  for (const auto& leaves : leaves_) {
    if (leaves.second > clock_.now()) next = std::min(next, leaves.second);
  }
  return next;
}

}  // namespace quindle::testkit
