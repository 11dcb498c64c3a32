#pragma once

class QWidget;

namespace LanternAccessibility {

// Hides a purely decorative widget from assistive technology. Qt builds an accessible object for every
// widget; for a marked widget that object has no role, no name and the invisible state, which is what
// screen-reader bridges (AT-SPI, macOS) take as "skip this element". Call before the widget is first queried.
void markDecorative(QWidget* widget);

} // namespace LanternAccessibility
