// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

// The short confirmation shown at the top of the window ("Saved", "Deleted"): a check mark and the message on the
// glass surface. It enters by sliding down from above the top edge while fading in, and leaves the same way back.
// It only draws and animates; how long it stays is decided by whoever presents it.
//
// It lies over the screens without being part of their layout and lets clicks through to them, so a toast never
// stands between the user and the toolbar under it.
class ToastView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal fontPixels = 11.5;
    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 8;
    static constexpr qreal cornerRadius = 12;
    // Space between the window's top edge and the toast once it is in.
    static constexpr int topSpacing = 10;
    static constexpr int enterDurationMs = 160;
    static constexpr int leaveDurationMs = 140;

    explicit ToastView(QWidget* parent);
    ~ToastView() override;

    QString message() const { return m_message; }
    // A message is being shown (entering or in place); false once it starts leaving, and when gone.
    bool isPresented() const { return m_presented; }
    // How far in the toast is: 0 gone (above the top edge, transparent), 1 in place and opaque.
    qreal presence() const { return m_presence; }
    bool isAnimating() const;

    // Shows `message`. A toast already in place only changes its text; a hidden or leaving one slides in.
    void present(const QString& message);
    // Slides out and fades, then hides.
    void dismiss();
    // Gone at once, without animating.
    void clear();

    // Centres the toast in its parent's width; the parent calls this when its size changes.
    void reposition();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void animateTo(qreal target, int durationMs, bool easeOut);
    void setPresence(qreal presence);

    QString m_message;
    bool m_presented = false;
    qreal m_presence = 0;
    QVariantAnimation* m_motion;
    QGraphicsOpacityEffect* m_fade;
};
