// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QMessageBox;
class QString;

// The look every alert of the app shares: window-modal to its parent's window and following its palette, the
// title as plain text in the headline font, and the application's mark as the icon.
namespace AlertAppearance {

void apply(QMessageBox& box, const QString& title);

} // namespace AlertAppearance
