// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AlertAppearance.h"

#include "AppMarkView.h"
#include "LanternFonts.h"

#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

// The application's mark at the size of an alert icon.
QPixmap alertIcon(qreal devicePixelRatio)
{
    constexpr qreal side = 48;
    QPixmap pixmap(QSize(qCeil(side * devicePixelRatio), qCeil(side * devicePixelRatio)));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by a point so the mark's border is not cut at the pixmap's edge.
    AppMarkView::paintMark(painter, QRectF(1, 1, side - 2, side - 2));
    return pixmap;
}

} // namespace

void AlertAppearance::apply(QMessageBox& box, const QString& title)
{
    box.setAttribute(Qt::WA_WindowPropagation);
    box.setWindowModality(Qt::WindowModal);
    box.setWindowTitle(title);
    box.setText(title);
    box.setTextFormat(Qt::PlainText);
    const QWidget* parent = box.parentWidget();
    box.setIconPixmap(alertIcon(parent ? parent->devicePixelRatioF() : 1.0));
    if (auto* heading = box.findChild<QLabel*>(u"qt_msgbox_label"_s))
        heading->setFont(LanternFonts::headline());
}
