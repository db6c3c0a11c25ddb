#pragma once

#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

// A minus / value / plus stepper. It holds no count: every accepted tap hands the new count to
// the screen, and the value shown changes when the screen passes it back with setCount(). It
// takes the focus with Tab; then the arrow keys, "+" and "-" step it as the taps do.
class CorvaneCountController final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneCountController)

public:
    using SymbolBuilder = std::function<QWidget *(bool usable)>;

    struct Options {
        int count = 1;
        std::function<void(int)> onCountChanged;
        int step = 1;
        std::optional<int> maximum;
        SymbolBuilder minusBuilder;
        SymbolBuilder plusBuilder;
        std::function<QWidget *(int count)> valueBuilder;
        QMargins contentPadding;
    };

    explicit CorvaneCountController(Options options, QWidget *parent = nullptr);

    int count() const { return m_options.count; }
    void setCount(int count);

    // The lower bound is always 1.
    bool canDecrement() const { return m_options.count - m_options.step >= 1; }
    bool canIncrement() const
    {
        return !m_options.maximum || m_options.count + m_options.step <= *m_options.maximum;
    }

    void tapMinus();
    void tapPlus();

    QWidget *minusView() const { return m_minus; }
    QWidget *plusView() const { return m_plus; }
    QWidget *valueView() const { return m_value; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    Options m_options;
    QHBoxLayout *m_layout;
    QWidget *m_minus = nullptr;
    QWidget *m_value = nullptr;
    QWidget *m_plus = nullptr;
};
