#include "screens/users/user_row_widget.h"

#include "kit/controls/cv_expandable_panel.h"
#include "kit/corvane_icon_button.h"
#include "kit/theme/app_style.h"
#include "screens/users/user_info_model.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/fit_to_cell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *line(QWidget *parent, appStyle::Text text, appStyle::Tone tone = appStyle::Tone::primaryText)
{
    QLabel *label = controlKit::label(parent, text, tone);
    // A long address is one word: drawn smaller, or broken at the smallest readable size, rather
    // than cut at the card's edge.
    fitToCell(label);
    return label;
}

} // namespace

UserRowWidget::UserRowWidget(CvAsyncAction view, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("userRow"));
    appStyle::setSurface(this, appStyle::Surface::card);
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(6);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = line(header, appStyle::Text::titleSmall);
    m_name->setObjectName(QStringLiteral("userName"));
    m_email = line(header, appStyle::Text::bodySmall, appStyle::Tone::secondaryText);
    names->addWidget(m_name);
    names->addWidget(m_email);
    headerRow->addLayout(names, 1);
    m_view = controlKit::iconButton(header, QStringLiteral("visibility"), std::move(view), 32);
    m_view->setObjectName(QStringLiteral("viewUserButton"));
    m_view->setAccessibleName(QStringLiteral("Ver usuario"));
    m_view->setToolTip(QStringLiteral("Ver usuario"));
    headerRow->addWidget(m_view, 0, Qt::AlignVCenter);

    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 6, 0, 0);
    bodyColumn->setSpacing(3);
    m_birth = line(body, appStyle::Text::bodyMedium);
    m_identity = line(body, appStyle::Text::bodyMedium);
    m_phone = line(body, appStyle::Text::bodyMedium);
    bodyColumn->addWidget(m_birth);
    bodyColumn->addWidget(m_identity);
    bodyColumn->addWidget(m_phone);

    m_panel = new CvExpandablePanel(header, body, false, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->addWidget(m_panel);
}

void UserRowWidget::setUser(const UsersStruct &user)
{
    // The backend answers a colleague's birth date, identity number and phone only to those who
    // manage the company's people; to anybody else they come as null, shown "N/A".
    const auto shown = [](bool answered, const QString &value) {
        return answered ? value : QStringLiteral("N/A");
    };
    m_name->setText(user.userName() + QLatin1Char(' ') + user.userSurname());
    m_email->setText(QStringLiteral("Email: ") + user.email());
    // The date as the user's information shows it ("1/7/1998"), not the stored moment.
    m_birth->setText(QStringLiteral("Fecha de nacimiento: ") +
                     shown(user.hasBirthDate(), UserInfoModel::shownDate(user.birthDate())));
    m_identity->setText(QStringLiteral("Número de identificación Nacional: ") +
                        shown(user.hasNationalIdentityNumber(), user.nationalIdentityNumber()));
    m_phone->setText(QStringLiteral("Número de teléfono: ") +
                     shown(user.hasPhoneNumber(), user.phoneNumber()));
}

QStringList UserRowWidget::texts() const
{
    return {m_name->text(), m_email->text(), m_birth->text(), m_identity->text(), m_phone->text()};
}
