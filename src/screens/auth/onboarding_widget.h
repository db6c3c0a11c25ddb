#pragma once

#include <QWidget>

class CvSession;
class CvButtonWidget;
class QLabel;
class QStackedWidget;
class QPushButton;
class OnboardingMosaic;

// The first page a signed-out visitor sees: a drifting mosaic of restaurant pictures over four
// slides presenting the product, and the way on to the sign-in page.
class OnboardingWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingWidget)

public:
    explicit OnboardingWidget(CvSession &session, QWidget *parent = nullptr);

    static constexpr int slideCount = 4;

    int pageViewCurrentIndex() const;
    // Moves the carousel to `index` (a dot press, a swipe, or the main button).
    void animateToPage(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CvSession &m_session;
    void refresh();
    void openLogin();

    OnboardingMosaic *m_mosaic;
    QStackedWidget *m_slides;
    QList<QPushButton *> m_dots;
    CvButtonWidget *m_nextButton;
    CvButtonWidget *m_startButton;
    QPushButton *m_skipButton;
    int m_pressX = -1;
};
