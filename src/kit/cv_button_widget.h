#pragma once

#include "kit/cv_button_options.h"
#include "kit/cv_icon.h"
#include "kit/util/busy_action.h"

#include <QAbstractButton>
#include <QTimer>

#include <optional>

// The system's text button, with an optional icon. A press runs `onPressed` and waits for it;
// meanwhile the button shows a spinner in place of its content, keeps its width and ignores
// further presses. Without `onPressed` the button is disabled.
class CvButtonWidget final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvButtonWidget)

public:
    CvButtonWidget(std::optional<QString> text, std::optional<CvIcon> icon, CvAsyncAction onPressed,
                   CvButtonOptions options, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    // The label shown: none when the style's size is 0 (the icon-only layout).
    std::optional<QString> shownText() const;
    const CvButtonOptions &options() const { return m_options; }
    // A new look, as when the theme changes; the busy state is kept.
    void setOptions(const CvButtonOptions &options);
    // Another label; the busy state is kept.
    void setLabel(const QString &text);

    // The label's font after fitting it into `width` (whole pixel steps, never below 12).
    QFont fittedLabelFont(int width) const;
    // The label as it is drawn at the button's width: in the fitted font, and shortened with "…"
    // only where even the smallest size does not hold it.
    QString drawnLabel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void loadingChanged(bool loading);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void handleClick();
    void setLoading(bool loading);
    QColor backgroundColor() const;
    QColor foregroundColor() const;
    std::optional<CvBorderSide> borderSide() const;
    int labelNaturalWidth() const;
    bool iconOnly() const;
    void applyOptions();
    QColor styleColor() const;

    std::optional<QString> m_text;
    std::optional<CvIcon> m_icon;
    CvAsyncAction m_onPressed;
    CvButtonOptions m_options;
    bool m_loading = false;
    int m_spinnerAngle = 0;
    QTimer m_spinnerTimer;
    class QGraphicsDropShadowEffect *m_shadow = nullptr;
};
