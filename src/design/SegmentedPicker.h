// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternTheme.h"

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// A segmented control: a row of equal segments, each a symbol and a title, on one rounded track; the selected one
// sits on a raised pill. It takes one focus stop (by Tab); Left and Right then move the selection. Each segment is a
// checkable child button, so assistive technology sees one named, checkable button per choice.
class SegmentedPicker : public QWidget
{
    Q_OBJECT

public:
    struct Segment
    {
        QString title;
        QString symbol;
    };

    static constexpr qreal controlHeight = 24;
    static constexpr qreal cornerRadius = 7;

    explicit SegmentedPicker(const QList<Segment>& segments, QWidget* parent = nullptr);

    int count() const;
    int currentIndex() const { return m_currentIndex; }
    // Shows `index` selected without emitting activated(); out-of-range indices are ignored.
    void setCurrentIndex(int index);
    QAbstractButton* segmentButton(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user chose `index` (by mouse or keyboard), also when it was already selected.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRectF trackRect() const;
    QRectF segmentRect(int index) const;
    void layoutSegments();

    QList<QAbstractButton*> m_buttons;
    QButtonGroup* m_group;
    int m_currentIndex = -1;
};
