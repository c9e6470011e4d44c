#include "links/MeterSetUp.h"

namespace tarvix {

void MeterSetUp::Send() {
  // A set-up that did not go out whole is not confirmed by a reading: that reading was taken on the one before.
  state_ = write_ && write_() ? State::Sent : State::Unknown;
}

bool MeterSetUp::SendIfUnknown() {
  if (state_ != State::Unknown) return false;
  Send();
  return true;
}

void MeterSetUp::NoteReading(bool taken) {
  if (state_ == State::Sent) state_ = taken ? State::Confirmed : State::Unknown;
}

}  // namespace tarvix
