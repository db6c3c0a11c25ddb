/*
 * Builds the account creation placeholder; the base copies the e-mail before the member takes it
 * by move.
 */
#include "pages/auth/register_widget.h"

RegisterWidget::RegisterWidget(CvSession &session, std::optional<QString> email, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Crear cuenta"), email.value_or(QString()), parent), m_session(session),
      m_email(std::move(email))
{
    setObjectName(QStringLiteral("RegisterWidget"));
}
