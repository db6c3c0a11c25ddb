#pragma once

#include "kit/cv_icon.h"
#include "kit/model/form_field_controller.h"
#include "kit/theme/control_roles.h"
#include "kit/theme/text_style.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class CorvaneTheme;
class QPushButton;

struct ChipData {
    QString label; // also the value the chip stands for
    std::optional<QString> iconData;
};

// A row of chips of which exactly one is chosen; the chosen label is kept in the controller as
// a one-element list. Taps report directly; a chosen chip cannot be unchosen. The keyboard enters
// the row on the chosen chip (ChosenOptionEntry). The chips take the colours of their role from the
// theme in effect, and follow a change of it.
class CorvaneChoiceChips final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneChoiceChips)

public:
    struct Options {
        QList<ChipData> options;
        FormFieldController<QStringList> *controller = nullptr;
        std::function<void(const QStringList &)> onChanged;
        appStyle::ChipsRole role = appStyle::ChipsRole::plain;
        bool initialValueReported = true;
    };

    explicit CorvaneChoiceChips(Options options, QWidget *parent = nullptr);

    QStringList chosen() const { return m_chosen; }
    QPushButton *chip(int index) const { return m_chips.value(index); }
    void tap(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void restyle();
    void applyLooks(const CorvaneTheme &theme);

    Options m_options;
    QStringList m_chosen;
    QList<QPushButton *> m_chips;
    bool m_initialReportPending = false;
};

// A horizontal group of radio buttons bound to a controller holding the chosen option; it tells
// the screen of every change of the controller. The keyboard enters the group on the chosen one.
class CorvaneRadioButton final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneRadioButton)

public:
    struct Options {
        QStringList options;
        FormFieldController<std::optional<QString>> *controller = nullptr;
        std::function<void(const std::optional<QString> &)> onChanged;
        TextStyle textStyle;
        TextStyle selectedTextStyle;
        QColor radioColor = Qt::black;
        QColor inactiveRadioColor = Qt::gray;
    };

    explicit CorvaneRadioButton(Options options, QWidget *parent = nullptr);

    // The options, or the one placeholder "[Option]" when there are none.
    QStringList effectiveOptions() const;
    QWidget *optionRow(int index) const;
    bool isChosen(int index) const;
    void tap(int index);

private:
    void refresh();

    Options m_options;
    QList<QWidget *> m_rows;
};
