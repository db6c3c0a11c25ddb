/*
 * Resolves a user role id to a person in two steps through the session's cache, role to user id
 * and then user id to name and surname, and shows the result as one line of text. The constructor
 * runs this lookup once, and each change signal of the application state runs it again. The user
 * id found on the way is kept, because the optional button opens the user information with it.
 */
#include "ui/shared/created_by_widget.h"

#include "app_state.h"
#include "kit/corvane_icon_button.h"
#include "kit/theme/app_style.h"
#include "screens/users/user_info_request.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/icon_button_options.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
QString orNa(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}
} // namespace

CreatedByWidget::CreatedByWidget(CvSession &session, const QString &userRoleId, const QString &label,
                                 bool showUserButton, QWidget *parent)
    : QWidget(parent), m_session(session), m_userRoleId(userRoleId), m_label(label), m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("CreatedByWidget"));
    m_text->setWordWrap(true);
    appStyle::setText(m_text, appStyle::Text::bodyMedium);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_text, 1);
    if (showUserButton) {
        // The creator's user information, found through the cached user roles.
        m_button = new CorvaneIconButton(
            CvIcon::fromGlyph(QStringLiteral("person")), [this] { return openUserInfo(); },
            roundIconButton(32), this);
        row->addWidget(m_button);
    }
    // The signal only tells of later changes, so the direct call after it is what fills the text
    // at first.
    connect(&m_session.appState(), &CvAppState::changed, this, &CreatedByWidget::refresh);
    refresh();
}

QString CreatedByWidget::shownText() const
{
    return m_text->text();
}

void CreatedByWidget::refresh()
{
    const CacheManagerStruct &cache = m_session.appState().cacheManager();
    // Cleared before the search, so that a role gone from the cache does not leave the previous
    // user's id behind.
    m_userId.clear();
    for (const UserRolesStruct &role : cache.allUserRoles()) {
        if (role.userRoleId() == m_userRoleId) {
            m_userId = role.userId();
            break;
        }
    }
    QString name;
    QString surname;
    for (const UsersStruct &user : cache.allUsers()) {
        if (user.userId() == m_userId) {
            name = user.userName();
            surname = user.userSurname();
            break;
        }
    }
    // The colon is added here, so callers pass the bare caption: "Creado por" with a user Ana who
    // has no surname gives "Creado por: Ana N/A".
    const QString caption = m_label.isEmpty() ? QString() : m_label + QStringLiteral(": ");
    m_text->setText(caption + orNa(name) + QLatin1Char(' ') + orNa(surname));
}

QCoro::Task<> CreatedByWidget::openUserInfo()
{
    UserInfoRequest creator{.userId = m_userId};
    co_await m_session.requests().open(creator);
}
