#include "delete_secure_dialog_widget.h"

#include "corvane/cv_button_widget.h"
#include "corvane/theme/corvane_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kDebounceMs = 100;

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void styleLabel(QLabel *label, const TextStyle &style)
{
    label->setFont(style.font());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, style.color);
    label->setPalette(pal);
}
} // namespace

DeleteSecureDialogWidget::DeleteSecureDialogWidget(const QString &title, const QString &description,
                                                   const QString &confirmationWord, QWidget *parent)
    : AlertDialogCard(title, description, &CorvaneTheme::error, parent), m_confirmationWord(confirmationWord),
      m_textController(new QLineEdit(this))
{
    auto *prompt = plainLabel(QStringLiteral("Para confirmar escribe: "), this);
    prompt->setObjectName(QStringLiteral("confirmPrompt"));
    auto *word = plainLabel(confirmationWord.isEmpty() ? QStringLiteral("N/A") : confirmationWord, this);
    word->setObjectName(QStringLiteral("confirmWord"));
    auto *promptRow = new QHBoxLayout;
    promptRow->setSpacing(0);
    promptRow->addWidget(prompt);
    promptRow->addWidget(word);
    promptRow->addStretch(1);
    bodyLayout()->addLayout(promptRow);

    auto *inputLabel = plainLabel(QStringLiteral("Mensaje de confirmación"), this);
    inputLabel->setObjectName(QStringLiteral("inputLabel"));
    inputLabel->setBuddy(m_textController);
    bodyLayout()->addWidget(inputLabel);

    m_textController->setObjectName(QStringLiteral("textController"));
    m_textController->setPlaceholderText(confirmationWord);
    m_textController->setEchoMode(QLineEdit::Normal);
    m_textController->setMinimumHeight(44);
    bodyLayout()->addWidget(m_textController);

    addStyler([this, prompt, word, inputLabel](const CorvaneTheme &theme) {
        styleLabel(prompt, theme.labelMedium());
        styleLabel(word, theme.bodyMedium());
        styleLabel(inputLabel, theme.labelMedium());
        m_textController->setFont(theme.bodyMedium().font());
        m_textController->setStyleSheet(
            QStringLiteral("QLineEdit { background: %1; color: %2; border: 2px solid %3; border-radius: 8px;"
                           " padding: 0 12px; } QLineEdit:focus { border-color: %4; }")
                .arg(theme.primaryBackground().name(), theme.primaryText().name(), theme.alternate().name(),
                     theme.primary().name()));
    });

    m_confirm = addConfirmCancelRow(&CorvaneTheme::error, true, &CorvaneTheme::errorAccent);

    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &DeleteSecureDialogWidget::refresh);
    // Each change restarts the wait; the check runs once typing pauses.
    connect(m_textController, &QLineEdit::textChanged, &m_debounce, qOverload<>(&QTimer::start));
    refresh();
}

void DeleteSecureDialogWidget::refresh()
{
    m_confirm->setEnabled(m_textController->text() == m_confirmationWord);
}
