/*
 * Sign-in placeholder that keeps the optional e-mail it was opened with.
 */
#pragma once

#include "pages/placeholder_page.h"

#include <optional>

class LoginWidget final : public PlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginWidget)

public:
    explicit LoginWidget(std::optional<QString> email = std::nullopt, QWidget *parent = nullptr);

    /* Stays nullopt when none was given, though the base then receives empty text. */
    const std::optional<QString> &email() const { return m_email; }

private:
    std::optional<QString> m_email;
};
