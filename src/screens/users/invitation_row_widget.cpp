/*
 * Shows one invitation as a card of text lines with a delete button beside them. The constructor
 * builds the labels empty and gives the button the withdrawal action; setInvitation() then fills
 * the lines and can be called again with another record. The row neither keeps the record nor
 * performs the withdrawal itself, so the action passed in must already know which invitation it
 * concerns.
 */
#include "screens/users/invitation_row_widget.h"

#include "kit/corvane_icon_button.h"
#include "kit/cv_icon.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/fit_to_cell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *line(QWidget *parent)
{
    QLabel *label = controlKit::label(parent, appStyle::Text::bodyMedium);
    // A long address is one word: drawn smaller, or broken at the smallest readable size, rather
    // than cut at the card's edge.
    fitToCell(label);
    return label;
}

// Turns the stored creation time into local day, month, year and time, as in "05/03/24 -
// 14:07:09". Text that is empty or cannot be read as a date gives an empty string, so the line
// then shows its caption alone.
QString invitedAt(const QString &createdAt)
{
    if (createdAt.isEmpty())
        return {};
    const std::optional<QDateTime> moment = stringToDateTimeLocal(createdAt);
    if (!moment || !moment->isValid())
        return {};
    return dateTimeFormat(QStringLiteral("dd/MM/yy - HH:mm:ss"), moment, QStringLiteral("es"));
}

} // namespace

InvitationRowWidget::InvitationRowWidget(CvAsyncAction withdraw, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("invitationRow"));
    appStyle::setSurface(this, appStyle::Surface::card);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_name = line(this);
    m_surname = line(this);
    m_email = line(this);
    m_phone = line(this);
    m_identity = line(this);
    m_invitedAt = line(this);
    for (QLabel *label : {m_name, m_surname, m_email, m_phone, m_identity})
        lines->addWidget(label);
    // The gap sets the invitation's date apart from the person's details.
    lines->addSpacing(12);
    lines->addWidget(m_invitedAt);
    row->addLayout(lines, 1);

    // Red, ringed in red, and busy while its withdrawal runs.
    m_delete = new CorvaneIconButton(CvIcon::fromGlyph(QStringLiteral("delete_forever"), 22),
                                     std::move(withdraw), CorvaneIconButton::Options{}, this);
    m_delete->setObjectName(QStringLiteral("deleteInvitationButton"));
    m_delete->setAccessibleName(QStringLiteral("Eliminar invitación"));
    m_delete->setToolTip(QStringLiteral("Eliminar invitación"));
    // The lambda captures this local pointer by value, so it does not depend on the row itself.
    CorvaneIconButton *button = m_delete;
    // The border colour comes from the theme, so the options are built inside the callback from
    // the theme it is handed. They replace the default ones given at construction, which is why
    // the whole look is set here and not just the colour.
    appStyle::follow(button, [button](const CorvaneTheme &theme) {
        CorvaneIconButton::Options look;
        look.size = 40;
        look.borderRadius = 20;
        look.borderColor = theme.error();
        look.borderWidth = 1;
        look.showLoadingIndicator = true;
        look.role = appStyle::IconRole::danger;
        button->setOptions(look);
    });
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
}

void InvitationRowWidget::setInvitation(const InvitedUsersStruct &invitation)
{
    m_name->setText(QStringLiteral("Nombre: ") + invitation.invitedUserName());
    m_surname->setText(QStringLiteral("Apellido: ") + invitation.invitedUserSurname());
    m_email->setText(QStringLiteral("Email: ") + invitation.invitedUserEmail());
    m_phone->setText(QStringLiteral("Número de teléfono: ") + invitation.invitedUserPhoneNumber());
    // Phone and identity number may be missing, and their lines are then hidden rather than left
    // as a bare caption. Visibility is set both ways, so a line hidden for one invitation returns
    // when the next one has the value.
    m_phone->setVisible(!invitation.invitedUserPhoneNumber().isEmpty());
    m_identity->setText(QStringLiteral("Número de identificación Nacional: ") +
                        invitation.invitedUserNationalIdentityNumber());
    m_identity->setVisible(!invitation.invitedUserNationalIdentityNumber().isEmpty());
    m_invitedAt->setText(QStringLiteral("Fecha de invitación: ") + invitedAt(invitation.createdAt()));
}

// Gives the lines in the order they stand on the card, without the hidden ones.
QStringList InvitationRowWidget::texts() const
{
    QStringList shown;
    for (QLabel *label : {m_name, m_surname, m_email, m_phone, m_identity, m_invitedAt})
        if (!label->isHidden())
            shown << label->text();
    return shown;
}
