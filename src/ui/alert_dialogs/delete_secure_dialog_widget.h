#pragma once

#include "ui/alert_dialogs/alert_dialog_card.h"

#include <QTimer>

class CvButtonWidget;
class QLineEdit;

// A destructive confirmation the user unlocks by typing `confirmationWord` exactly. The typed
// text is checked 100 ms after the last change.
class DeleteSecureDialogWidget final : public AlertDialogCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeleteSecureDialogWidget)

public:
    DeleteSecureDialogWidget(const QString &title, const QString &description,
                             const QString &confirmationWord, QWidget *parent = nullptr);

    QString confirmationWord() const { return m_confirmationWord; }
    QLineEdit *textController() const { return m_textController; }
    CvButtonWidget *confirmButton() const { return m_confirm; }

private:
    void refresh();

    QString m_confirmationWord;
    QLineEdit *m_textController;
    CvButtonWidget *m_confirm;
    QTimer m_debounce;
};
