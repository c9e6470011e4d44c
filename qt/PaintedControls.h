#pragma once

#include <QPainter>

#include "platform/forms/Control.h"

namespace tarvix::qt {

// Whether the operator sees the control itself (its containers aside): shown and not parked off-screen.
bool onScreen(const forms::Control& control);

// Paints a label, shape, line or image in its container's pixel coordinates.
void paintControl(QPainter& painter, const forms::Control& control);

}  // namespace tarvix::qt
