// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QPalette>
#include <functional>

class QLabel;
class QWidget;

// Light or dark: every surface of the design system draws one of two branches.
enum class LanternColorScheme
{
    light,
    dark
};

// The scheme a widget is drawn in follows its palette: the appearance controller gives the window a
// light or a dark palette, and every child inherits it (and gets a PaletteChange to repaint).
namespace LanternTheme {

// Dark when the palette's Window colour has a lightness below 128; a null widget counts as light.
LanternColorScheme colorScheme(const QWidget* widget);
LanternColorScheme colorSchemeOf(const QPalette& palette);

// Gives `label` the text colour `color` returns for its scheme, now and again on every palette change of the
// label (a scheme switch of its window, a move to another parent), for as long as the label lives. Only the text
// role is set on the label, in every colour group; every other role keeps following its parent, so the scheme
// keeps coming from the window.
void bindTextColor(QLabel* label, std::function<QColor(LanternColorScheme)> color);

// The window palettes the app uses for each scheme (text, window, base, highlight, separators). Text, backgrounds
// and lines are the semantic colours below, so the widgets Qt draws itself (text fields, alerts, context menus)
// match the screens the design paints. Active and Inactive are the same (a window does not change colour when it loses
// focus); Disabled dims text and selection.
QPalette palette(LanternColorScheme scheme);

// The design's semantic colours, for screens that draw text and lines themselves: text in four levels of
// emphasis, a faint fill, the separator, the accents (red for destructive actions, orange for warnings, blue for
// the main action and focus) and the window and text backgrounds. The text colours are black or white with an
// alpha, so they read well on any surface below them.
QColor primaryText(LanternColorScheme scheme);
QColor secondaryText(LanternColorScheme scheme);
QColor tertiaryText(LanternColorScheme scheme);
QColor quaternaryText(LanternColorScheme scheme);
QColor quaternaryFill(LanternColorScheme scheme);
QColor separator(LanternColorScheme scheme);
QColor red(LanternColorScheme scheme);
QColor orange(LanternColorScheme scheme);
QColor systemBlue(LanternColorScheme scheme);
QColor windowBackground(LanternColorScheme scheme);
QColor textBackground(LanternColorScheme scheme);

// The design's translucent layers ("materials"), thin and ultra-thin: the window colour at these opacities.
// Nothing behind them is blurred (Qt widgets have no backdrop blur); over the mostly uniform window a
// blur would show about the same.
inline constexpr qreal thinMaterialOpacity = 0.72;
inline constexpr qreal ultraThinMaterialOpacity = 0.55;
QColor thinMaterial(LanternColorScheme scheme);
QColor ultraThinMaterial(LanternColorScheme scheme);

} // namespace LanternTheme
