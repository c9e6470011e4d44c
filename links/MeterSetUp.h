#pragma once

#include <functional>
#include <utility>

namespace tarvix {

// A page's set-up of the meter (range code, SCALE, filter, start words) that its readings depend on. A write gets no
// reply: the set-up is known to be in the meter only once a reading taken with it has come back. A reading that
// fails before that leaves it unknown, and it goes out again before the next reading; otherwise a meter that missed
// it would go on being read on the set-up it had before.
class MeterSetUp {
 public:
  // `write` sends the set-up, false when it could not send it whole (a read it needed got no answer).
  explicit MeterSetUp(std::function<bool()> write = {}) : write_(std::move(write)) {}

  // Sends it now.
  void Send();
  // Before a reading: sends it when it was never sent or a reading failed since; true when it went out now.
  bool SendIfUnknown();
  // After a reading taken with it: a number confirms a set-up sent; none leaves it unknown until it is confirmed.
  void NoteReading(bool taken);
  bool Confirmed() const { return state_ == State::Confirmed; }
  // The meter was given another set-up since: the page's goes out again before its next reading.
  void Forget() { state_ = State::Unknown; }

 private:
  enum class State { Unknown, Sent, Confirmed };

  std::function<bool()> write_;
  State state_ = State::Unknown;
};

}  // namespace tarvix
