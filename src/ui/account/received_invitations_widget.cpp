/*
 * Draws the model's invitations as cards and passes a press on a card's button to the model's
 * accept(). The view keeps no state of its own about the answers: each changed signal runs
 * redraw(), which sets what is visible and rebuilds all the rows from the model. The constructor
 * builds the fixed parts, draws the state before any answer, and then starts the first read.
 */
#include "ui/account/received_invitations_widget.h"

#include "kit/cv_button_widget.h"
#include "kit/cv_progress_indicator.h"
#include "kit/theme/app_style.h"
#include "kit/theme/keyboard_rules.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/info_card_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

ReceivedInvitationsWidget::ReceivedInvitationsWidget(CvSession &session, QWidget *parent)
    : ShellDialogCard(QStringLiteral("Invitaciones recibidas"), 600, parent), m_model(this, nullptr, session),
      m_spinner(new CvProgressIndicator(50, std::nullopt, this)),
      m_empty(new EmptyListWidget(QStringLiteral("No tienes invitaciones pendientes"), QString(), this)),
      m_accepted(new InfoCardWidget(QString(), this)), m_list(new QWidget(this)),
      m_rows(new QVBoxLayout(m_list))
{
    setObjectName(QStringLiteral("ReceivedInvitationsWidget"));
    addText(QStringLiteral("Aquí están las invitaciones de las empresas que quieren sumarte. Al aceptar una, "
                           "tendrás el rol indicado en esa empresa."));
    m_accepted->setObjectName(QStringLiteral("acceptedNotice"));
    body()->addWidget(m_accepted);
    m_spinner->setFixedSize(50, 50);
    body()->addWidget(m_spinner, 0, Qt::AlignHCenter);
    body()->addWidget(m_empty);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    body()->addWidget(m_list);
    // Connected before load() starts, because the read reports its end only through this signal.
    connect(m_model.get(), &ReceivedInvitationsModel::changed, this, &ReceivedInvitationsWidget::redraw);
    redraw();
    // The invitations come with the answer: their buttons take their Tab places as drawn.
    KeyboardRules::followLayout(this);
    // Not awaited: the read goes on by itself and its answer arrives through redraw().
    m_model->load();
}

QStringList ReceivedInvitationsWidget::texts() const
{
    return m_texts;
}

void ReceivedInvitationsWidget::redraw()
{
    ReceivedInvitationsModel *model = m_model.get();
    // Of the spinner, the placeholder and the list, one shows at a time: the spinner before the
    // first answer, then the placeholder for zero invitations or the list for one or more.
    m_spinner->setVisible(!model->loaded());
    m_empty->setVisible(model->loaded() && model->invitations().isEmpty());
    m_accepted->setMessage(model->accepted());
    m_accepted->setVisible(!model->accepted().isEmpty());
    // Later, not now: the "Aceptar" that led here may still be finishing its press.
    for (QFrame *old : m_list->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Hidden at once, because deletion waits for the event loop and the old rows would
        // otherwise stand beside the new ones. The search takes direct children only, since a
        // QLabel is a QFrame too and the labels inside a row go with it.
        old->hide();
        old->deleteLater();
    }
    // Cleared with the rows, so that no pointer to a button about to be deleted stays in the list.
    m_texts.clear();
    m_accepts.clear();
    for (const QJsonObject &invitation : model->invitations()) {
        auto *row = new QFrame(m_list);
        appStyle::setSurface(row, appStyle::Surface::card);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(12);
        // The company as the row's title; the branch, the role and who invited under it.
        const ReceivedInvitationsModel::Named named = ReceivedInvitationsModel::named(invitation);
        QStringList lines{named.company, QStringLiteral("Sucursal: ") + named.branch,
                          QStringLiteral("Rol: ") + named.role};
        // Three lines without a known inviter, four with one; the caption never stands alone.
        if (!named.inviter.isEmpty())
            lines << QStringLiteral("Te invitó: ") + named.inviter;
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QLabel *text = controlKit::label(
                row, i == 0 ? appStyle::Text::titleMedium : appStyle::Text::bodyMedium,
                i == 0 ? appStyle::Tone::primaryText : appStyle::Tone::secondaryText, lines.at(i));
            text->setWordWrap(true);
            texts->addWidget(text);
        }
        line->addLayout(texts, 1);
        // The id is copied for the button, because the invitation belongs to a list that the next
        // read replaces.
        const QString id = invitation.value(QStringLiteral("invited_user_id")).toString();
        // A guarded pointer, so a press that runs after the model is gone does nothing.
        QPointer<ReceivedInvitationsModel> target(model);
        CvButtonWidget *accept =
            controlKit::filledButton(row, QStringLiteral("Aceptar"), [target, id]() -> QCoro::Task<> {
                if (target)
                    co_await target->accept(id);
            });
        line->addWidget(accept, 0, Qt::AlignVCenter);
        m_rows->addWidget(row);
        // Texts and buttons are appended together, so the same index in both means the same
        // invitation.
        m_texts << lines.join(u'\n');
        m_accepts << accept;
    }
    m_list->setVisible(!model->invitations().isEmpty());
}
