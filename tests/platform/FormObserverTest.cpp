#include <gtest/gtest.h>

#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "tests/support/TestPlatform.h"

namespace tarvix::forms {
namespace {

// A renderer keeps pointers into the form; it must hear of the form's end before the controls go.
class WatchingObserver : public ControlObserver {
 public:
  void ControlChanged(Control&, Property) override {}
  void FormChanged(Form&) override {}
  void FormDestroyed(Form& form) override {
    destroyed = &form;
    controlsLeft = form.Controls().size();
  }
  Form* destroyed = nullptr;
  std::size_t controlsLeft = 0;
};

TEST(FormObserverTest, DestroyedFormTellsItsObserverWhileItsControlsStillExist) {
  testing::TestPlatform platform;
  WatchingObserver observer;
  Form* address = nullptr;
  {
    Form form("frmTest", platform);
    form.Add<Label>("lblA");
    form.setObserver(&observer);
    address = &form;
  }
  EXPECT_EQ(observer.destroyed, address);
  EXPECT_EQ(observer.controlsLeft, 1u);
}

}  // namespace
}  // namespace tarvix::forms
