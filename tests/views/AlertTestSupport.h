// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "design/AlertOverlay.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>

// Answers an open in-window alert as a user would, in steps separated by ", ": "scrim" (a click beside the card),
// "escape", "return" and "tab" (typed where the keyboard is), or a button's text (a click on that button). False
// when the alert is not shown or has no such button.
inline bool answerAlert(AlertOverlay* alert, const QString& how)
{
    if (!alert || !alert->isVisible())
        return false;
    const QStringList steps = how.split(QStringLiteral(", "));
    for (const QString& step : steps) {
        QWidget* focused = QApplication::focusWidget();
        if (step == QStringLiteral("scrim")) {
            QTest::mouseClick(alert, Qt::LeftButton, {}, QPoint(8, 8));
        } else if (step == QStringLiteral("escape")) {
            QTest::keyClick(focused, Qt::Key_Escape);
        } else if (step == QStringLiteral("return")) {
            QTest::keyClick(focused, Qt::Key_Return);
        } else if (step == QStringLiteral("tab")) {
            QTest::keyClick(focused, Qt::Key_Tab);
        } else {
            AlertButton* button = nullptr;
            const QList<AlertButton*> buttons = alert->buttons();
            for (AlertButton* candidate : buttons) {
                if (candidate->text() == step)
                    button = candidate;
            }
            if (!button)
                return false;
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    return true;
}
