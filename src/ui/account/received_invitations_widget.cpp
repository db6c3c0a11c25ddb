#include "ui/account/received_invitations_widget.h"

#include "kit/cv_button_widget.h"
#include "kit/cv_progress_indicator.h"
#include "kit/theme/app_style.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

ReceivedInvitationsWidget::ReceivedInvitationsWidget(CvSession &session, QWidget *parent)
    : ShellDialogCard(QStringLiteral("Invitaciones recibidas"), 600, parent), m_model(this, nullptr, session),
      m_spinner(new CvProgressIndicator(50, std::nullopt, this)),
      m_empty(new EmptyListWidget(QStringLiteral("No tienes invitaciones pendientes"), QString(), this)),
      m_list(new QWidget(this)), m_rows(new QVBoxLayout(m_list))
{
    setObjectName(QStringLiteral("ReceivedInvitationsWidget"));
    addText(QStringLiteral("Aquí están las invitaciones de las empresas que quieren sumarte. Al aceptar una, "
                           "tendrás el rol indicado en esa empresa."));
    m_spinner->setFixedSize(50, 50);
    body()->addWidget(m_spinner, 0, Qt::AlignHCenter);
    body()->addWidget(m_empty);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    body()->addWidget(m_list);
    connect(m_model.get(), &ReceivedInvitationsModel::changed, this, &ReceivedInvitationsWidget::redraw);
    redraw();
    m_model->load();
}

QStringList ReceivedInvitationsWidget::texts() const
{
    QStringList shown;
    for (const QLabel *text : m_texts)
        shown << text->text();
    return shown;
}

void ReceivedInvitationsWidget::redraw()
{
    ReceivedInvitationsModel *model = m_model.get();
    m_spinner->setVisible(!model->loaded());
    m_empty->setVisible(model->loaded() && model->invitations().isEmpty());
    // Later, not now: the "Aceptar" that led here may still be finishing its press.
    for (QFrame *old : m_list->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    m_texts.clear();
    m_accepts.clear();
    for (const QJsonObject &invitation : model->invitations()) {
        auto *row = new QFrame(m_list);
        appStyle::setSurface(row, appStyle::Surface::card);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(12);
        QLabel *text = controlKit::label(row, appStyle::Text::bodyMedium, appStyle::Tone::primaryText,
                                         ReceivedInvitationsModel::describe(invitation));
        text->setWordWrap(true);
        line->addWidget(text, 1);
        const QString id = invitation.value(QStringLiteral("invited_user_id")).toString();
        QPointer<ReceivedInvitationsModel> target(model);
        CvButtonWidget *accept =
            controlKit::filledButton(row, QStringLiteral("Aceptar"), [target, id]() -> QCoro::Task<> {
                if (target)
                    co_await target->accept(id);
            });
        line->addWidget(accept, 0, Qt::AlignVCenter);
        m_rows->addWidget(row);
        m_texts << text;
        m_accepts << accept;
    }
    m_list->setVisible(!model->invitations().isEmpty());
}
