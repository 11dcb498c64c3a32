// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace LanternAccessibility {

// Hides a purely decorative widget (a symbol beside its text, the app mark) from assistive technology, so a
// screen reader reads the text next to it once instead of also announcing an unnamed image. Qt builds an
// accessible object for every widget; for a marked widget that object has no role, no name and the invisible
// state, which the AT-SPI bridge takes as "skip this element". The widget also leaves the focus chain. Call before
// the widget is first queried.
void markDecorative(QWidget* widget);

// Presents a widget drawn inside the window as a modal dialog (a dialog's role and the modal state), named by its
// accessible name: the in-window alerts, which are no windows of their own and would otherwise read as a plain
// group of controls. Call before the widget is first queried.
void markDialog(QWidget* widget);

} // namespace LanternAccessibility
