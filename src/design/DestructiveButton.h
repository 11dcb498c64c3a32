#pragma once

#include <QAbstractButton>

// A push button in the default bordered look whose action destroys or ends something, so its title is drawn in
// the platform red (the macOS convention for a destructive role). Same size and bezel as the form buttons beside
// it. It takes focus only by Tab; with focus, Space presses it.
class DestructiveButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit DestructiveButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
