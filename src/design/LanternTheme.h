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

// The window palettes the app uses for each scheme (text, window, base, highlight, separators), with the
// macOS system colours of that scheme. Active and Inactive are the same; Disabled dims text and selection.
QPalette palette(LanternColorScheme scheme);

// Semantic colours of the platform (macOS values), for screens that draw text and lines themselves.
// The label colours are black or white with an alpha, so they read well on any surface below them.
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

// Blur materials do not exist on Linux desktops. The thin and ultra-thin materials are drawn as the window
// colour at these opacities: what shows through is what a blur of the (mostly uniform) window would show.
inline constexpr qreal thinMaterialOpacity = 0.72;
inline constexpr qreal ultraThinMaterialOpacity = 0.55;
QColor thinMaterial(LanternColorScheme scheme);
QColor ultraThinMaterial(LanternColorScheme scheme);

} // namespace LanternTheme
