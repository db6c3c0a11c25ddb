#pragma once

#include "kit/controls/drop_down_choices.h"
#include "kit/cv_icon.h"
#include "kit/model/form_field_controller.h"
#include "kit/theme/control_roles.h"
#include "kit/theme/text_style.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QVBoxLayout;

// The selection box of filters and forms. Single mode binds to a controller holding the chosen
// option, multiple mode to one holding the list of chosen options; the control keeps no choice of
// its own and tells the screen of every change of the bound controller, whoever made it.
class CorvaneDropDown final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneDropDown)

public:
    struct Options {
        FormFieldController<std::optional<QString>> *controller = nullptr;
        FormFieldController<QStringList> *multiSelectController = nullptr;
        bool isMultiSelect = false;
        QStringList options;
        std::optional<QStringList> optionLabels;
        // Offers `choices`: their values as the options, under their labels.
        void setChoices(const DropDownChoices &choices)
        {
            options = choices.values;
            optionLabels = choices.labels;
        }
        QString hintText;
        std::function<void(const std::optional<QString> &)> onChanged;
        std::function<void(const QStringList &)> onSelectionChanged;
        CvIcon icon;
        std::optional<qreal> width; // none fits the content, infinity fills the width offered
        // None: the role's height, else 50.
        std::optional<qreal> height;
        // What the box is. With a role its colours (fill, text, border, arrow) and its text style
        // come from the theme in effect whenever it paints, and follow the theme's changes; the
        // colours below and the icon's colour are then not used.
        std::optional<appStyle::FieldRole> role;
        QColor fillColor = Qt::white;
        TextStyle textStyle;
        QColor borderColor = Qt::gray;
        QMargins margin{12, 4, 12, 4};
        QString fieldLabel;
        std::optional<TextStyle> fieldLabelStyle;
    };

    explicit CorvaneDropDown(Options options, QWidget *parent = nullptr);
    ~CorvaneDropDown() override;

    // Offers other options (and their labels) in place: the box, its bound controller and the
    // choice stay; a chosen option no longer offered shows the hint until the next pick. The
    // screen is not told, as the choice itself did not change.
    void setChoices(const QStringList &options, const std::optional<QStringList> &labels = std::nullopt);
    void setChoices(const DropDownChoices &choices) { setChoices(choices.values, choices.labels); }
    const QStringList &choices() const { return m_options.options; }

    // The label of an option: its entry in optionLabels when there is one, else its own text.
    QString labelOf(const QString &option) const;
    // The chosen option when it is offered, else none.
    std::optional<QString> currentValue() const;
    // Multiple mode: the chosen options that are offered, in the order of the options.
    QStringList currentValues() const;
    // What the closed box shows.
    QString displayedText() const;
    bool showsHint() const { return !currentValue().has_value(); }
    // A required choice is missing: the border takes the theme's error colour.
    void setRequiredMissing(bool missing);
    bool requiredMissing() const { return m_requiredMissing; }
    // The colours drawn now: the role's in the theme in effect, else the options'.
    QColor borderColor() const;
    QColor fillColor() const;
    QColor textColor() const;

    // Opens the menu (multiple mode: the list of check boxes; single mode: the option list).
    void openMenu();
    bool menuOpen() const;
    // Multiple mode: the tap on an entry of the open menu.
    void toggleOption(const QString &option);
    // Single mode: the pick of an entry.
    void pick(const QString &option);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool showsFocus() const;
    // Gives the text, arrow and menu their colours; again on every theme change.
    void applyLook();
    void refresh();
    void onControllerChanged();
    void rebuildMenu();

    Options m_options;
    QPointer<FormFieldNotifier> m_bound;
    QComboBox *m_combo = nullptr;
    QLabel *m_fieldLabel = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_arrow = nullptr;
    QFrame *m_menu = nullptr;
    QVBoxLayout *m_menuLayout = nullptr;
    bool m_requiredMissing = false;
};
