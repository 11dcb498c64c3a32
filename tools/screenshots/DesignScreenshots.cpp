// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Screenshots of the design system's pieces: the app mark, the icon button, and a sampler of the surfaces.

#include "ScreenshotRegistry.h"
#include "design/AppMarkView.h"
#include "design/LanternCard.h"
#include "design/LanternChromeBackground.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternGlassSurface.h"
#include "design/LanternIconButton.h"
#include "design/LanternIcons.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Each builder below returns a new widget without a parent, and the constants at the end hand it
// to the registry under a name, with a step to run after showing where one is needed. The builders
// run later, when the tool calls them. The sampler and the icon table share the helpers text() and
// symbol(), which fix their colours while building, so those two need the scheme as an argument
// and their widgets suit only that scheme. The mark and the button are built without it.
QWidget* appMark(qreal size)
{
    return screenshotFrame(new AppMarkView(size), 18);
}

QWidget* iconButton()
{
    // Directly in the frame: a container as tight as the button would cut its shadow off.
    return screenshotFrame(new LanternIconButton(u"gearshape"_s, u"Settings"_s), 14);
}

// Sends a press and no release, so the button is still held down when the shot is taken. The frame
// from iconButton() has one such button; the result of findChild is not checked, so this step
// needs a widget that contains one.
void pressFirstIconButton(QWidget* widget)
{
    auto* button = widget->findChild<LanternIconButton*>();
    // In the button's own coordinates. Dividing by 2.0 keeps the half pixel: a width of 33 gives
    // 16.5, where whole-number division would give 16.
    const QPointF centre(button->width() / 2.0, button->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Delivered before the call returns and not taken over, which is why the event can live on the
    // stack.
    QApplication::sendEvent(button, &press);
}

// A QLabel draws plain text in the WindowText role. Setting that role on the label itself keeps
// the colour when the tool later gives the parent a palette, because a role set explicitly wins
// over an inherited one.
QLabel* text(const QString& content, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(content);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The tint is part of the pixmap, so a later palette change does not recolour the symbol.
QLabel* symbol(const QString& name, const QColor& tint, qreal fontPixels)
{
    auto* label = new QLabel;
    label->setPixmap(LanternIcons::pixmap(name, tint, LanternIcons::symbolSize(fontPixels), 2));
    return label;
}

// A rough composition of the library screen's toolbar, search field and two rows, to judge the surfaces
// together. It is not the screen itself.
QWidget* sampler(LanternColorScheme scheme)
{
    const bool dark = scheme == LanternColorScheme::dark;
    auto* root = new QWidget;
    // Only the width is fixed; the height follows from the parts in the column, so another row
    // makes the shot taller.
    root->setFixedWidth(460);
    auto* column = new QVBoxLayout(root);
    // No margins and no spacing, so the header and the footer reach the edges and touch the list.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new LanternChromeBackground;
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(14, 13, 14, 12);
    headerLayout->setSpacing(12);
    // Not attached to a widget yet: the mark, title and buttons added here get their parent when
    // headerLayout takes this layout in below. Without that call they would not appear in the
    // header.
    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(9);
    toolbar->addWidget(new AppMarkView(38));
    toolbar->addWidget(text(u"Quillbox"_s, LanternFonts::rounded(16, QFont::Bold), LanternTheme::primaryText(scheme)));
    // Takes up the spare width, which pushes the three buttons to the right edge.
    toolbar->addStretch();
    toolbar->addWidget(new LanternIconButton(dark ? u"moon.stars.fill"_s : u"sun.max.fill"_s, u"Toggle appearance"_s));
    toolbar->addWidget(new LanternIconButton(u"gearshape"_s, u"Settings"_s));
    toolbar->addWidget(new LanternIconButton(u"plus"_s, u"New Prompt"_s));
    headerLayout->addLayout(toolbar);

    auto* search = new LanternCard;
    search->setCornerRadius(12);
    search->setTint(LanternColors::indigo());
    search->setFixedHeight(38);
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->setContentsMargins(12, 0, 12, 0);
    searchLayout->setSpacing(8);
    searchLayout->addWidget(symbol(
        u"magnifyingglass"_s,
        dark ? LanternTheme::secondaryText(scheme) : LanternColors::withOpacity(LanternColors::azure(), 0.72), 13));
    searchLayout->addWidget(
        text(u"Search titles or content"_s, LanternFonts::system(13), LanternTheme::tertiaryText(scheme)));
    searchLayout->addStretch();
    headerLayout->addWidget(search);
    column->addWidget(header);

    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(13, 12, 13, 16);
    listLayout->setSpacing(9);
    const QColor rowTint = dark ? LanternColors::indigo() : LanternColors::promptGold();
    // The light value is wrapped in an optional because the two branches of the conditional need a
    // common type, and nullopt and a plain number have none.
    const std::optional<qreal> rowOpacity = dark ? std::nullopt : std::optional<qreal>(0.145);
    // The first pass makes the resting row, the second the elevated one whose title says it is
    // hovered.
    for (const bool elevated : { false, true }) {
        auto* row = new LanternCard;
        row->setCornerRadius(14);
        row->setTint(rowTint);
        row->setTintOpacity(rowOpacity);
        row->setElevated(elevated);
        row->setFixedHeight(80);
        auto* rowLayout = new QVBoxLayout(row);
        // With the list's margins a card is 460 - 13 - 13 = 434 wide, which leaves 434 - 41 - 14 =
        // 379 for the text. In height, 80 - 14 - 14 = 52 has to hold the title, the gap of 5 and
        // the preview.
        rowLayout->setContentsMargins(41, 14, 14, 14);
        rowLayout->setSpacing(5);
        rowLayout->addWidget(text(elevated ? u"Plan an implementation (hovered)"_s : u"Review the current diff"_s,
                                  LanternFonts::rounded(13.25, QFont::DemiBold), LanternTheme::primaryText(scheme)));
        auto* preview = text(u"Read the staged and unstaged changes and point out bugs, risky edits and missing "
                             u"tests before anything else."_s,
                             LanternFonts::system(11.5), LanternTheme::secondaryText(scheme));
        // Without wrapping, the label would ask for the width of its whole text on one line.
        preview->setWordWrap(true);
        rowLayout->addWidget(preview);
        listLayout->addWidget(row);
    }
    auto* glass = new LanternGlassSurface;
    glass->setCornerRadius(12);
    glass->setFixedHeight(44);
    auto* glassLayout = new QHBoxLayout(glass);
    glassLayout->setContentsMargins(14, 0, 14, 0);
    glassLayout->addWidget(text(u"Glass surface"_s, LanternFonts::system(12), LanternTheme::secondaryText(scheme)));
    listLayout->addWidget(glass);
    column->addWidget(list);

    auto* footer = new LanternChromeBackground;
    footer->setFixedHeight(36);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(14, 0, 14, 0);
    footerLayout->setSpacing(6);
    footerLayout->addWidget(symbol(u"line.3.horizontal"_s, LanternTheme::tertiaryText(scheme), 10.5));
    footerLayout->addWidget(
        text(u"Drag a handle to reorder"_s, LanternFonts::system(10.5), LanternTheme::tertiaryText(scheme)));
    footerLayout->addStretch();
    footerLayout->addWidget(
        text(u"Click a prompt to copy"_s, LanternFonts::system(10.5), LanternTheme::tertiaryText(scheme)));
    column->addWidget(footer);
    return root;
}

// Every symbol of the icon table at the icon button's size and at the empty state's, named.
QWidget* iconTable(LanternColorScheme scheme)
{
    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(10);
    const QStringList symbols = LanternIcons::symbols();
    constexpr int columns = 5;
    for (int i = 0; i < symbols.size(); ++i) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(4);
        auto* icons = new QHBoxLayout;
        icons->addWidget(symbol(symbols[i], LanternTheme::primaryText(scheme), 13));
        icons->addWidget(symbol(symbols[i], LanternTheme::tertiaryText(scheme), 28));
        icons->addStretch();
        cell->addLayout(icons);
        cell->addWidget(text(symbols[i], LanternFonts::system(9), LanternTheme::secondaryText(scheme)));
        // Fills the grid row by row: index 7 lands in row 7 / 5 = 1, column 7 % 5 = 2.
        grid->addLayout(cell, i / columns, i % columns);
    }
    return table;
}

// The name becomes part of the file names, so it has to differ from every other registered name.
// The empty last member means that nothing runs after showing.
const ScreenshotRegistration appMark32({ u"app-mark-32"_s, [](LanternColorScheme) { return appMark(32); }, {} });
const ScreenshotRegistration appMark38({ u"app-mark-38"_s, [](LanternColorScheme) { return appMark(38); }, {} });
const ScreenshotRegistration button({ u"icon-button"_s, [](LanternColorScheme) { return iconButton(); }, {} });
// Built the same way as the resting button; only the step after showing differs.
const ScreenshotRegistration pressedButton({ u"icon-button-pressed"_s, [](LanternColorScheme) { return iconButton(); },
                                             pressFirstIconButton });
const ScreenshotRegistration symbolTable({ u"icon-table"_s, iconTable, {} });
const ScreenshotRegistration designSampler({ u"design-sampler"_s, sampler, {} });

} // namespace
