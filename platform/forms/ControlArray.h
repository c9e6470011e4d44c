/*
 * Groups controls created under one shared name by index and forwards each element's events to one
 * array-level handler that receives the index. Add creates the control through the form and keeps
 * a non-owning pointer in a map ordered by index, so LBound and UBound are the smallest and
 * largest present indexes.
 */
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/forms/Form.h"

namespace tarvix::forms {

// Controls of one role sharing a name; indexes may be sparse. One handler per event gets the index.
// The elements are owned by the form.
template <class T>
class ControlArray {
 public:
  explicit ControlArray(std::string name) : name_(std::move(name)) {}
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  T& Add(Form& form, int index, Control* container) {
    T& c = form.Add<T>(name_, container, index);
    elements_[index] = &c;
    // The lambdas capture this and read the array handler only when an event fires, so handlers
    // may be assigned after Add, and the array must outlive its elements' events.
    c.Click = [this, index] { if (auto h = Click) h(index); };
    c.Change = [this, index] { if (auto h = Change) h(index); };
    c.KeyPress = [this, index](int& key) { if (auto h = KeyPress) h(index, key); };
    c.GotFocus = [this, index] { if (auto h = GotFocus) h(index); };
    c.LostFocus = [this, index] { if (auto h = LostFocus) h(index); };
    return c;
  }

  T& operator()(int index) const {
    auto it = elements_.find(index);
    if (it == elements_.end()) throw std::out_of_range(name_ + "(" + std::to_string(index) + ") does not exist");
    return *it->second;
  }
  bool Exists(int index) const { return elements_.count(index) != 0; }
  const std::string& Name() const { return name_; }
  // An empty array gives LBound 0 and UBound -1, so a loop from LBound to UBound runs no times.
  int LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
  int UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }

  std::function<void(int index)> Click;
  std::function<void(int index)> Change;
  std::function<void(int index, int& keyAscii)> KeyPress;
  std::function<void(int index)> GotFocus;
  std::function<void(int index)> LostFocus;

 private:
  std::string name_;
  std::map<int, T*> elements_;
};

}  // namespace tarvix::forms
