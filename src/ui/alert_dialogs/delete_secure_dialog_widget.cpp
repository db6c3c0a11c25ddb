/*
 * Adds a prompt, the word to type and an input field to the shared card, and enables the confirm
 * button according to the typed text. A change in the field starts a single-shot timer, and its
 * timeout calls refresh(), which compares the text with the word. The constructor also calls
 * refresh() once, so the button's first state follows the same rule.
 */
#include "delete_secure_dialog_widget.h"

#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kDebounceMs = 100;

// Plain text matters for the confirmation word: the user has to copy it exactly, so any markup
// characters in it must stay visible.
QLabel *plainLabel(const QString &text, appStyle::Text style, appStyle::Tone tone, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    appStyle::setText(label, style, tone);
    return label;
}
} // namespace

DeleteSecureDialogWidget::DeleteSecureDialogWidget(const QString &title, const QString &description,
                                                   const QString &confirmationWord, QWidget *parent)
    : AlertDialogCard(title, description, appStyle::Tone::error, parent),
      m_confirmationWord(confirmationWord), m_textController(new QLineEdit(this))
{
    using appStyle::Text;
    using appStyle::Tone;
    auto *prompt =
        plainLabel(QStringLiteral("Para confirmar escribe: "), Text::labelMedium, Tone::secondaryText, this);
    prompt->setObjectName(QStringLiteral("confirmPrompt"));
    auto *word = plainLabel(confirmationWord.isEmpty() ? QStringLiteral("N/A") : confirmationWord,
                            Text::bodyMedium, Tone::primaryText, this);
    word->setObjectName(QStringLiteral("confirmWord"));
    auto *promptRow = new QHBoxLayout;
    promptRow->setSpacing(0);
    promptRow->addWidget(prompt);
    promptRow->addWidget(word);
    promptRow->addStretch(1);
    bodyLayout()->addLayout(promptRow);

    auto *inputLabel =
        plainLabel(QStringLiteral("Mensaje de confirmación"), Text::labelMedium, Tone::secondaryText, this);
    inputLabel->setObjectName(QStringLiteral("inputLabel"));
    // Ties the caption to the field, so that assistive tools can name the field by it.
    inputLabel->setBuddy(m_textController);
    bodyLayout()->addWidget(inputLabel);

    m_textController->setObjectName(QStringLiteral("textController"));
    m_textController->setPlaceholderText(confirmationWord);
    m_textController->setEchoMode(QLineEdit::Normal);
    m_textController->setMinimumHeight(44);
    // The common dialogs fill their input with the page's background.
    appStyle::setSurface(m_textController, appStyle::Surface::primaryBackground);
    bodyLayout()->addWidget(m_textController);

    // This call points the focus proxy at the cancel button, so the proxy set below must come
    // after it. It also sets m_confirm, which refresh() needs.
    m_confirm = addConfirmCancelRow(&CorvaneTheme::error, true, &CorvaneTheme::errorAccent);
    // Confirming takes the typed word: the keyboard starts in its field.
    setFocusProxy(m_textController);

    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &DeleteSecureDialogWidget::refresh);
    // Each change restarts the wait; the check runs once typing pauses.
    connect(m_textController, &QLineEdit::textChanged, &m_debounce, qOverload<>(&QTimer::start));
    refresh();
}

void DeleteSecureDialogWidget::refresh()
{
    // The comparison is exact, including case and spaces: for the word "Borrar", neither "borrar"
    // nor "Borrar " matches.
    m_confirm->setEnabled(m_textController->text() == m_confirmationWord);
}
