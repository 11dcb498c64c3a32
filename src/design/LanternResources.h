// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The icons and fonts are compiled into the static quillbox_ui library; a static library's resources are only
// registered once something calls their initialiser, which this does (once, on first use).
namespace LanternResources {

void ensureLoaded();

} // namespace LanternResources
