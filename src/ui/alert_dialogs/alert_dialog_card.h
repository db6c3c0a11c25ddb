#pragma once

#include "kit/theme/app_style.h"

#include <QFrame>

#include <functional>
#include <optional>

class CorvaneTheme;
class CvButtonWidget;
class QLabel;
class QVBoxLayout;

// The frame every common dialog shares: a card at most 500 wide with a border in the dialog's
// accent colour, the title, a divider and the description, then the dialog's own content. The
// title and the description break into lines to fit the card at any width, never cut. It follows
// theme changes while open.
class AlertDialogCard : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertDialogCard)

public:
    using ThemeColor = QColor (CorvaneTheme::*)() const;

    ~AlertDialogCard() override;

    QString title() const;
    QString description() const;

signals:
    // The yes-or-no dialogs: "Confirmar" answers true, "Cancelar" false.
    void answered(bool answer);
    // The dialogs without an answer ask to be closed.
    void closeRequested();

protected:
    AlertDialogCard(const QString &title, const QString &description, appStyle::Tone accent,
                    QWidget *parent = nullptr);

    QVBoxLayout *bodyLayout() const { return m_body; }
    QLabel *descriptionLabel() const { return m_description; }

    // Gives a painted part of the dialog (a button) its look now and again whenever the theme
    // changes.
    void addStyler(std::function<void(const CorvaneTheme &)> styler);

    // The row of "Confirmar" (filled with `confirmFill`, led by the delete icon when asked)
    // and "Cancelar"; returns the confirm button.
    CvButtonWidget *addConfirmCancelRow(ThemeColor confirmFill, bool deleteIcon,
                                        std::optional<ThemeColor> confirmDisabledFill = std::nullopt);

private:
    QLabel *m_title;
    QLabel *m_description;
    QVBoxLayout *m_body;
};
