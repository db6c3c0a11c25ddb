/*
 * Hands the e-mail to the base as text before moving it into m_email.
 */
#include "pages/auth/login_widget.h"

LoginWidget::LoginWidget(std::optional<QString> email, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Iniciar sesión"), email.value_or(QString()), parent), m_email(std::move(email))
{
    setObjectName(QStringLiteral("LoginWidget"));
}
