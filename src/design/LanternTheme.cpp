// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternTheme.h"

#include "LanternColors.h"

#include <QEvent>
#include <QLabel>

namespace {

bool isDark(LanternColorScheme scheme)
{
    return scheme == LanternColorScheme::dark;
}

QColor blackAt(qreal opacity)
{
    return LanternColors::withOpacity(Qt::black, opacity);
}

QColor whiteAt(qreal opacity)
{
    return LanternColors::withOpacity(Qt::white, opacity);
}

// Opaque equivalent of a translucent line or fill over the window colour. Qt styles expect opaque
// Mid/Dark/Light roles (they derive bevels from them), so those get the composited colour.
QColor over(const QColor& top, const QColor& bottom)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
                            static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
                            static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// Owned by its label, so it goes with it.
class TextColorBinding : public QObject
{
public:
    TextColorBinding(QLabel* label, std::function<QColor(LanternColorScheme)> color)
        : QObject(label)
        , m_label(label)
        , m_color(std::move(color))
    {
        label->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_label && event->type() == QEvent::PaletteChange && !m_applying) {
            apply();
        }
        return false;
    }

private:
    void apply()
    {
        // Setting the palette sends the label a PaletteChange of its own, which has nothing left to do.
        m_applying = true;
        QPalette palette;
        palette.setColor(QPalette::WindowText, m_color(LanternTheme::colorScheme(m_label)));
        m_label->setPalette(palette);
        m_applying = false;
    }

    QLabel* m_label;
    std::function<QColor(LanternColorScheme)> m_color;
    bool m_applying = false;
};

} // namespace

namespace LanternTheme {

LanternColorScheme colorScheme(const QWidget* widget)
{
    return widget ? colorSchemeOf(widget->palette()) : LanternColorScheme::light;
}

LanternColorScheme colorSchemeOf(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128 ? LanternColorScheme::dark : LanternColorScheme::light;
}

void bindTextColor(QLabel* label, std::function<QColor(LanternColorScheme)> color)
{
    new TextColorBinding(label, std::move(color));
}

QColor primaryText(LanternColorScheme scheme)
{
    return isDark(scheme) ? whiteAt(0.85) : blackAt(0.85);
}

QColor secondaryText(LanternColorScheme scheme)
{
    return isDark(scheme) ? whiteAt(0.55) : blackAt(0.5);
}

QColor tertiaryText(LanternColorScheme scheme)
{
    return isDark(scheme) ? whiteAt(0.25) : blackAt(0.26);
}

QColor quaternaryText(LanternColorScheme scheme)
{
    return isDark(scheme) ? whiteAt(0.1) : blackAt(0.1);
}

QColor quaternaryFill(LanternColorScheme scheme)
{
    // The faintest fill (the variable chips) is the quaternary text colour: the same faint black or white, so a
    // filled shape sits at the lowest level of emphasis in both schemes.
    return quaternaryText(scheme);
}

QColor separator(LanternColorScheme scheme)
{
    return isDark(scheme) ? whiteAt(0.1) : blackAt(0.1);
}

QColor red(LanternColorScheme scheme)
{
    return isDark(scheme) ? QColor(255, 69, 58) : QColor(255, 59, 48);
}

QColor orange(LanternColorScheme scheme)
{
    return isDark(scheme) ? QColor(255, 159, 10) : QColor(255, 149, 0);
}

QColor systemBlue(LanternColorScheme scheme)
{
    return isDark(scheme) ? QColor(10, 132, 255) : QColor(0, 122, 255);
}

QColor windowBackground(LanternColorScheme scheme)
{
    return isDark(scheme) ? QColor(50, 50, 50) : QColor(236, 236, 236);
}

QColor textBackground(LanternColorScheme scheme)
{
    return isDark(scheme) ? QColor(30, 30, 30) : QColor(255, 255, 255);
}

QColor thinMaterial(LanternColorScheme scheme)
{
    return LanternColors::withOpacity(windowBackground(scheme), thinMaterialOpacity);
}

QColor ultraThinMaterial(LanternColorScheme scheme)
{
    return LanternColors::withOpacity(windowBackground(scheme), ultraThinMaterialOpacity);
}

QPalette palette(LanternColorScheme scheme)
{
    const bool dark = isDark(scheme);
    const QColor window = windowBackground(scheme);
    const QColor text = primaryText(scheme);
    const QColor line = over(separator(scheme), window);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, textBackground(scheme));
    p.setColor(QPalette::AlternateBase, dark ? QColor(42, 42, 42) : QColor(244, 245, 245));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, tertiaryText(scheme));
    p.setColor(QPalette::Button, dark ? QColor(92, 92, 92) : QColor(255, 255, 255));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    // A selection is a pale accent behind text that keeps its own colour, so selected text stays as readable as
    // the rest; the design's controls draw their own look and do not use these roles.
    p.setColor(QPalette::Highlight, dark ? QColor(63, 99, 139) : QColor(179, 215, 255));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::ToolTipBase, dark ? QColor(44, 44, 44) : QColor(246, 246, 246));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Link, dark ? QColor(65, 156, 255) : QColor(0, 104, 218));
    p.setColor(QPalette::LinkVisited, dark ? QColor(65, 156, 255) : QColor(0, 104, 218));
    p.setColor(QPalette::Light, dark ? QColor(94, 94, 94) : QColor(255, 255, 255));
    p.setColor(QPalette::Midlight, dark ? QColor(74, 74, 74) : QColor(244, 244, 244));
    p.setColor(QPalette::Mid, line);
    p.setColor(QPalette::Dark, dark ? QColor(30, 30, 30) : QColor(168, 168, 168));
    p.setColor(QPalette::Shadow, dark ? QColor(0, 0, 0) : QColor(120, 120, 120));

    // Disabled controls keep their surfaces and fade their text to the tertiary label colour.
    const QColor disabledText = tertiaryText(scheme);
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText,
                             QPalette::PlaceholderText }) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, dark ? QColor(70, 70, 70) : QColor(220, 220, 220));
    return p;
}

} // namespace LanternTheme
