#include "delete_secure_dialog_widget.h"

#include "corvane/cv_button_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kDebounceMs = 100;
}

DeleteSecureDialogWidget::DeleteSecureDialogWidget(const QString &title, const QString &description,
                                                   const QString &confirmationWord, QWidget *parent)
    : AlertDialogCard(title, description, widgetTheme::Color::error, parent), m_confirmationWord(confirmationWord),
      m_textController(new QLineEdit(this))
{
    using widgetTheme::Color;
    using widgetTheme::Style;

    auto styled = [this](QLabel *label, Style style) {
        label->setFont(widgetTheme::font(style));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, widgetTheme::styleColor(this, style));
        label->setPalette(pal);
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    auto *prompt = styled(new QLabel(QStringLiteral("Para confirmar escribe: "), this), Style::labelMedium);
    prompt->setObjectName(QStringLiteral("confirmPrompt"));
    auto *word = styled(new QLabel(confirmationWord.isEmpty() ? QStringLiteral("N/A") : confirmationWord, this),
                        Style::bodyMedium);
    word->setObjectName(QStringLiteral("confirmWord"));
    auto *promptRow = new QHBoxLayout;
    promptRow->setSpacing(0);
    promptRow->addWidget(prompt);
    promptRow->addWidget(word);
    promptRow->addStretch(1);
    bodyLayout()->addLayout(promptRow);

    auto *inputLabel = styled(new QLabel(QStringLiteral("Mensaje de confirmación"), this), Style::labelMedium);
    inputLabel->setObjectName(QStringLiteral("inputLabel"));
    inputLabel->setBuddy(m_textController);
    bodyLayout()->addWidget(inputLabel);

    m_textController->setObjectName(QStringLiteral("textController"));
    m_textController->setPlaceholderText(confirmationWord);
    m_textController->setEchoMode(QLineEdit::Normal);
    m_textController->setFont(widgetTheme::font(Style::bodyMedium));
    m_textController->setMinimumHeight(44);
    m_textController->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 2px solid %3; border-radius: 8px;"
                       " padding: 0 12px; } QLineEdit:focus { border-color: %4; }")
            .arg(widgetTheme::color(this, Color::primaryBackground).name(),
                 widgetTheme::color(this, Color::primaryText).name(), widgetTheme::color(this, Color::alternate).name(),
                 widgetTheme::color(this, Color::primary).name()));
    bodyLayout()->addWidget(m_textController);

    m_confirm = addConfirmCancelRow(Color::error, true, Color::errorAccent);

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
