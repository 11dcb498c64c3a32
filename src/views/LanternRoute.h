// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QUuid>
#include <optional>

// Which screen the window shows. A plain value: two routes are equal when they are the same screen for the same
// prompt, which is also what decides whether the root view rebuilds the screen.
class LanternRoute
{
public:
    enum class Kind
    {
        editor,
        variables,
        library,
        settings
    };

    // No identifier: a new prompt.
    static LanternRoute editor(std::optional<QUuid> promptID = std::nullopt)
    {
        return LanternRoute(Kind::editor, std::move(promptID));
    }
    static LanternRoute variables(const QUuid& promptID) { return LanternRoute(Kind::variables, promptID); }
    static LanternRoute library() { return LanternRoute(Kind::library, std::nullopt); }
    static LanternRoute settings() { return LanternRoute(Kind::settings, std::nullopt); }

    Kind kind() const { return m_kind; }
    // The prompt of an editor or variables route; absent for a new prompt and for the other screens.
    std::optional<QUuid> promptID() const { return m_promptID; }

    friend bool operator==(const LanternRoute&, const LanternRoute&) = default;

private:
    LanternRoute(Kind kind, std::optional<QUuid> promptID)
        : m_kind(kind)
        , m_promptID(std::move(promptID))
    {
    }

    Kind m_kind;
    std::optional<QUuid> m_promptID;
};
