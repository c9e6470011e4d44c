#pragma once

#include "qt/InputHold.h"

namespace tarvix::qt {

// Decides whether a widget may pass operator input to the model. It is shut while the binder copies the model into
// the widgets (Qt may send focus and selection signals then, which are echoes, not input) and once the form is gone.
class InputGate {
 public:
  explicit InputGate(InputHold& hold) : hold_(hold) {}
  bool Open() const { return attached_ && syncing_ == 0; }
  // Runs the model's side of a focus move the operator made, and holds the input that comes meanwhile.
  InputHold& Hold() const { return hold_; }
  void Detach() { attached_ = false; }

  // Shuts the gate for its lifetime; scopes nest.
  class Shut {
   public:
    explicit Shut(InputGate& gate) : gate_(gate) { ++gate_.syncing_; }
    ~Shut() { --gate_.syncing_; }
    Shut(const Shut&) = delete;
    Shut& operator=(const Shut&) = delete;

   private:
    InputGate& gate_;
  };

 private:
  InputHold& hold_;
  bool attached_ = true;
  int syncing_ = 0;
};

}  // namespace tarvix::qt
