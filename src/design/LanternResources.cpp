// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternResources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE has to be expanded outside any namespace.
static void initDesignResources()
{
    Q_INIT_RESOURCE(quillbox_design);
}

namespace LanternResources {

void ensureLoaded()
{
    static const bool loaded = (initDesignResources(), true);
    Q_UNUSED(loaded);
}

} // namespace LanternResources
