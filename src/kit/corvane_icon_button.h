#pragma once

#include "kit/cv_icon.h"
#include "kit/theme/control_roles.h"
#include "kit/util/busy_action.h"

#include <QAbstractButton>
#include <QTimer>

#include <optional>

// A square button showing one icon. Like CvButtonWidget it runs its action on a press and
// ignores presses until the action is done; the spinner (in place of the icon, with pointer
// input blocked) shows only when `showLoadingIndicator` is on.
class CorvaneIconButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneIconButton)

public:
    struct Options {
        qreal borderRadius = 8;
        qreal size = 40;
        std::optional<QColor> borderColor;
        std::optional<qreal> borderWidth;
        std::optional<QColor> fillColor;
        bool showLoadingIndicator = false;
        // What the button is. With a role the icon's colour and the fill come from the theme in
        // effect whenever it paints (the icon's own colour and the fill above are then not
        // used) and follow the theme's changes.
        std::optional<appStyle::IconRole> role;
    };

    CorvaneIconButton(CvIcon icon, CvAsyncAction onPressed, Options options, QWidget *parent = nullptr);

    // Rebuilds the button with another icon and look; the busy state is kept.
    void setIcon(const CvIcon &icon);
    void setOptions(const Options &options);

    bool isLoading() const { return m_loading; }
    const CvIcon &effectiveIcon() const { return m_effectiveIcon; }
    std::optional<qreal> iconSize() const { return m_iconSize; }
    // The icon's colour drawn now: the role's in the theme in effect, else the icon's own.
    std::optional<QColor> iconColor() const;
    std::optional<QColor> fillColor() const;

    QSize sizeHint() const override;

signals:
    void loadingChanged(bool loading);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void handleClick();
    void setLoading(bool loading);
    void applyOptions();

    CvIcon m_icon;
    CvIcon m_effectiveIcon;
    std::optional<qreal> m_iconSize;
    std::optional<QColor> m_iconColor;
    CvAsyncAction m_onPressed;
    Options m_options;
    bool m_loading = false;
    int m_spinnerAngle = 0;
    QTimer m_spinnerTimer;
};
