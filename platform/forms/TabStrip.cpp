/*
 * Implements the tab strip: captions_ holds one caption per tab, and setTab reports Value and then
 * runs TabClick with the previous tab through the form's RunHandler.
 */
#include "platform/forms/TabStrip.h"

#include "platform/forms/Form.h"

namespace tarvix::forms {

TabStrip::TabStrip(Form& owner, std::string name, int index, Control* container)
    : Control(owner, ControlKind::TabStrip, std::move(name), index, container) {}

void TabStrip::setTabs(int count) {
  // A count below 1 keeps one tab; shrinking 5 tabs to 3 with tab 4 selected selects tab 2 and
  // raises no TabClick.
  captions_.resize(static_cast<std::size_t>(count < 1 ? 1 : count));
  if (tab_ >= Tabs()) tab_ = Tabs() - 1;
  notify(Property::Value);
}

const std::string& TabStrip::TabCaption(int tab) const {
  static const std::string none;
  // Out-of-range tabs read as an empty caption held in a static, so the returned reference stays
  // valid.
  if (tab < 0 || tab >= Tabs()) return none;
  return captions_[static_cast<std::size_t>(tab)];
}

void TabStrip::setTabCaption(int tab, std::string caption) {
  if (tab < 0 || tab >= Tabs()) return;
  captions_[static_cast<std::size_t>(tab)] = std::move(caption);
  notify(Property::Caption);
}

void TabStrip::setTab(int tab) {
  if (tab < 0 || tab >= Tabs() || tab == tab_) return;
  const int previous = tab_;
  tab_ = tab;
  notify(Property::Value);
  if (auto h = TabClick) Owner().RunHandler([&h, previous] { h(previous); });
}

bool TabStrip::UserSelectTab(int tab) {
  if (!ReachableByUser() || tab < 0 || tab >= Tabs()) return false;
  setTab(tab);
  return true;
}

}  // namespace tarvix::forms
