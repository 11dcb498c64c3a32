#include "StoreErrorAlert.h"

#include "design/AppMarkView.h"
#include "design/LanternFonts.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Alerts carry the application's mark, drawn at the size of an alert icon.
QPixmap alertIcon(qreal devicePixelRatio)
{
    constexpr qreal side = 48;
    QPixmap pixmap(QSize(qCeil(side * devicePixelRatio), qCeil(side * devicePixelRatio)));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A little inset so the mark's border is not cut at the pixmap's edge.
    AppMarkView::paintMark(painter, QRectF(1, 1, side - 2, side - 2));
    return pixmap;
}

} // namespace

StoreErrorAlert::StoreErrorAlert(QWidget* parent)
    : QMessageBox(parent)
    , m_ok(addButton(u"OK"_s, QMessageBox::RejectRole))
{
    setObjectName(u"storeErrorAlert"_s);
    m_ok->setObjectName(u"storeErrorAlertOkButton"_s);
    setAttribute(Qt::WA_WindowPropagation);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title());
    setText(title());
    setTextFormat(Qt::PlainText);
    setIconPixmap(alertIcon(parent ? parent->devicePixelRatioF() : 1.0));
    setDefaultButton(qobject_cast<QPushButton*>(m_ok));
    setEscapeButton(m_ok);
    if (auto* heading = findChild<QLabel*>(u"qt_msgbox_label"_s))
        heading->setFont(LanternFonts::headline());
    setMessage(std::nullopt);
}

StoreErrorAlert::~StoreErrorAlert() = default;

QString StoreErrorAlert::title()
{
    return u"Unable to Save Prompt"_s;
}

void StoreErrorAlert::setMessage(const std::optional<QString>& error)
{
    setInformativeText(error.value_or(u"Unknown error"_s));
    // Error texts come from the platform and from files; never let them be read as markup.
    if (auto* label = findChild<QLabel*>(u"qt_msgbox_informativelabel"_s))
        label->setTextFormat(Qt::PlainText);
}

QString StoreErrorAlert::message() const
{
    return informativeText();
}
