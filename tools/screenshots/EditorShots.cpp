// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Screenshots of the prompt editor (new and editing) and of the variable fill form half filled, each as the
// whole 460 x 640 window over the window's backdrop.

#include "ScreenshotRegistry.h"
#include "design/LanternColors.h"
#include "store/PromptStore.h"
#include "views/PromptEditorView.h"
#include "views/VariableFillView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The window's backdrop as the root view paints it under every screen; the screens themselves are transparent
// between their bars and cards.
class Backdrop : public QWidget
{
public:
    explicit Backdrop(QWidget* screen)
    {
        setFixedSize(460, 640);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto withOpacity = &LanternColors::withOpacity;
        QPainter painter(this);
        const QRectF area = rect();
        if (LanternTheme::colorScheme(this) == LanternColorScheme::light) {
            QLinearGradient base(area.topLeft(), area.bottomRight());
            base.setColorAt(0, LanternColors::paper());
            base.setColorAt(0.5, LanternColors::warmWhite());
            base.setColorAt(1, withOpacity(LanternColors::sand(), 0.74));
            painter.fillRect(area, base);
            fillGlow(painter, area, area.topLeft(), 0, 360, { withOpacity(LanternColors::azure(), 0.085) });
            fillGlow(painter, area, area.bottomRight(), 10, 320, { withOpacity(LanternColors::violet(), 0.055) });
        } else {
            painter.fillRect(area, LanternTheme::windowBackground(LanternColorScheme::dark));
            fillGlow(painter, area, area.topLeft(), 0, 390,
                     { withOpacity(LanternColors::azure(), 0.24), withOpacity(LanternColors::indigo(), 0.09) });
            fillGlow(painter, area, area.bottomRight(), 10, 330, { withOpacity(LanternColors::violet(), 0.15) });
            QLinearGradient shade(area.topLeft(), area.bottomLeft());
            shade.setColorAt(0, withOpacity(Qt::white, 0.028));
            shade.setColorAt(0.5, Qt::transparent);
            shade.setColorAt(1, withOpacity(Qt::black, 0.1));
            painter.fillRect(area, shade);
        }
    }

private:
    static void fillGlow(QPainter& painter, const QRectF& area, QPointF centre, qreal from, qreal to,
                         const QList<QColor>& colors)
    {
        // Stop 0 lies on the start radius, stop 1 on the end radius; the colours are spaced evenly, then clear.
        QRadialGradient glow(centre, to, centre, from);
        for (qsizetype i = 0; i < colors.size(); ++i) {
            glow.setColorAt(qreal(i) / colors.size(), colors.at(i));
        }
        QColor clear = colors.constLast();
        clear.setAlphaF(0);
        glow.setColorAt(1, clear);
        painter.fillRect(area, glow);
    }
};

PromptSnippet builtIn(const QString& title)
{
    for (const PromptSnippet& prompt : PromptStore::defaultPrompts()) {
        if (prompt.title == title) {
            return prompt;
        }
    }
    return PromptSnippet::make(title, QString());
}

void activate(QWidget* widget)
{
    QApplication::setActiveWindow(widget);
}

QWidget* newPrompt(LanternColorScheme)
{
    return new Backdrop(new PromptEditorView(
        std::nullopt, [] {}, [](const QString&, const QString&) {}));
}

QWidget* editPrompt(LanternColorScheme)
{
    return new Backdrop(new PromptEditorView(
        builtIn(u"Explain this code"_s), [] {}, [](const QString&, const QString&) {}));
}

QWidget* fillHalf(LanternColorScheme)
{
    auto* form = new VariableFillView(
        builtIn(u"Explain this code"_s), [] {}, [](const QString&) {});
    form->field(u"file"_s)->setText(u"src/store/PromptStore.cpp"_s);
    return new Backdrop(form);
}

const ScreenshotRegistration editorNew({ u"editor-new"_s, newPrompt, activate });
const ScreenshotRegistration editorEdit({ u"editor-edit"_s, editPrompt, activate });
const ScreenshotRegistration fillFormHalf({ u"fill-form-half"_s, fillHalf, activate });

} // namespace
