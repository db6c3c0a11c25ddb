/*
 * Account creation placeholder that keeps its session and the optional e-mail it was opened with.
 */
#pragma once

#include "pages/placeholder_page.h"

#include <optional>

class CvSession;
class RegisterWidget final : public PlaceholderPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RegisterWidget)

public:
    explicit RegisterWidget(CvSession &session, std::optional<QString> email = std::nullopt,
                            QWidget *parent = nullptr);

    const std::optional<QString> &email() const { return m_email; }

private:
    /* Held by reference, so the session must outlive the page. */
    CvSession &m_session;
    std::optional<QString> m_email;
};
