#pragma once

#include "LanternTheme.h"

#include <QAbstractButton>

// The text buttons of a form's action bar, drawn the same on every desktop style: a bordered push button,
// or the prominent one filled with the accent colour (the screen's main action). A disabled prominent button
// looks like a disabled bordered one, as on macOS. It takes focus only by Tab, so clicking it leaves the
// keyboard in the field being edited; with focus, Space, Return and Enter press it.
class FormButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Kind
    {
        bordered,
        prominent
    };

    FormButton(const QString& text, Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    LanternColorScheme colorScheme() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Kind m_kind;
};
