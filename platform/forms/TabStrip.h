#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Control.h"

namespace tarvix::forms {

// A strip of tabs over one shared surface: the controls stand on the surface, not on a tab.
class TabStrip : public Control {
 public:
  TabStrip(Form& owner, std::string name, int index, Control* container);

  int Tabs() const { return static_cast<int>(captions_.size()); }
  void setTabs(int count);
  const std::string& TabCaption(int tab) const;
  void setTabCaption(int tab, std::string caption);
  const std::string& Caption() const { return TabCaption(tab_); }  // of the selected tab

  int Tab() const { return tab_; }
  // Selecting another tab raises TabClick with the previous tab; selecting the present one raises nothing.
  void setTab(int tab);

  std::function<void(int previousTab)> TabClick;

  // An operator's click on a tab.
  bool UserSelectTab(int tab);

 private:
  std::vector<std::string> captions_;
  int tab_ = 0;
};

}  // namespace tarvix::forms
