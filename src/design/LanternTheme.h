#pragma once

#include <QPalette>

class QWidget;

// Light or dark: every surface of the design system draws one of two branches.
enum class LanternColorScheme { light, dark };

// The scheme a widget is drawn in follows its palette: the appearance controller gives the window a
// light or a dark palette, and every child inherits it (and gets a PaletteChange to repaint).
namespace LanternTheme {

LanternColorScheme colorScheme(const QWidget* widget);
LanternColorScheme colorSchemeOf(const QPalette& palette);

// The window palettes the app uses for each scheme (text, window, base, highlight, separators).
QPalette palette(LanternColorScheme scheme);

} // namespace LanternTheme
