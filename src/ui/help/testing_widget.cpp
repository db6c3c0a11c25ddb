/*
 * Shows a mock invoice ticket in a scroll area and closes the dialog again for a user who is not
 * staff. The ticket's texts are fixed, except the tax id line and the QR code, which are filled
 * from the session; refresh() rewrites the tax id line whenever the application state changes. The
 * first show starts the staff check, which waits for the notice to end before it closes the
 * dialog. The widget may be destroyed during these waits, so a QPointer is tested before it is
 * used again.
 */
#include "ui/help/testing_widget.h"

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/app_settings.h"
#include "kit/router/cv_router.h"
#include "kit/theme/app_style.h"
#include "kit/ui_util/first_frame.h"
#include "session/cv_session.h"
#include "ui/help/qr_code_label.h"
#include "ui/help/shell_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QFrame *ticketDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    appStyle::setSurface(line, appStyle::Surface::divider);
    return line;
}
} // namespace

// m_session is declared before m_qr, so it is already bound when the QR code's address is read
// through it. Both labels start without a parent: the ticket's layout adopts m_taxId and
// setParent() hands over m_qr, and from then on the ticket owns them.
TestingWidget::TestingWidget(CvSession &session, QWidget *parent)
    : ShellDialogCard(QStringLiteral("Testing"), 600, parent), m_session(session), m_taxId(new QLabel),
      m_qr(new QrCodeLabel(m_session.settings().value(QStringLiteral("productWebsiteUrl")), 200))
{
    addText(QStringLiteral(
                "En esta sección se va a usar para probar nuevas características y botones que llevarán a "
                "pantallas/componentes en desarrollo."),
            false);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The mock ticket holds no control; Tab does not stop at it.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *ticket = new QWidget;
    auto *column = new QVBoxLayout(ticket);
    column->setSpacing(4);
    auto line = [&](const QString &text, bool bold = false) {
        auto *label = new QLabel(text, ticket);
        label->setAlignment(Qt::AlignCenter);
        appStyle::setText(label, appStyle::Text::bodyMedium);
        if (bold)
            appStyle::setWeight(label, 700);
        column->addWidget(label);
        return label;
    };
    // Puts two texts at opposite ends of one row. The stretch follows the text that equals
    // `start`, so the two must differ: with "DD/MM/YYYY" and "11:42:56" it falls between them,
    // while equal texts would get one each.
    auto pair = [&](const QString &start, const QString &end) {
        auto *row = new QHBoxLayout;
        for (const QString &text : {start, end}) {
            auto *label = new QLabel(text, ticket);
            appStyle::setText(label, appStyle::Text::bodyMedium);
            row->addWidget(label);
            if (text == start)
                row->addStretch(1);
        }
        column->addLayout(row);
    };
    line(QStringLiteral("Nombre Fantasia"), true);
    line(QStringLiteral("Empresa S.R.L"));
    column->addWidget(m_taxId);
    m_taxId->setAlignment(Qt::AlignCenter);
    appStyle::setText(m_taxId, appStyle::Text::bodyMedium);
    line(QStringLiteral("Ingresos Brutos: 123456789"));
    line(QStringLiteral("IVA Responsable Inscripto"));
    line(QStringLiteral("Inicio de Actividades: DD/MM/YYYY"));
    line(QStringLiteral("Domicilio: Lorem ipsum 1562"));
    column->addWidget(ticketDivider(ticket));
    pair(QStringLiteral("Factura A/B"), QStringLiteral("0001-00015689"));
    pair(QStringLiteral("DD/MM/YYYY"), QStringLiteral("11:42:56"));
    column->addWidget(ticketDivider(ticket));
    line(QStringLiteral("Cliente:"));
    line(QStringLiteral("Consumidor Final / Responsable Inscripto"));
    line(QStringLiteral("DNI / C.U.I.T: 1234546789"));
    column->addWidget(ticketDivider(ticket));
    m_qr->setParent(ticket);
    column->addWidget(m_qr, 0, Qt::AlignHCenter);
    line(QStringLiteral("CAE: 123456789"));
    line(QStringLiteral("CAE Vencimiento: DD/MM/YYYY"));
    // The scroll area takes ownership of the ticket. This comes after the layout is filled, so the
    // size hint read next counts all the lines.
    scroll->setWidget(ticket);
    // A ticket 400 high asks for 400; one 900 high asks for 560 and the rest is reached by
    // scrolling.
    scroll->setMinimumHeight(qMin(560, ticket->sizeHint().height()));
    body()->addWidget(scroll, 1);

    connect(&m_session.appState(), &CvAppState::changed, this, &TestingWidget::refresh);
    // The signal reports later changes only, so the first text is set here.
    refresh();
}

QString TestingWidget::taxIdLine() const
{
    return m_taxId->text();
}

void TestingWidget::refresh()
{
    m_taxId->setText(QStringLiteral("C.U.I.T: ") + m_session.auth().currentUserUid());
}

void TestingWidget::showEvent(QShowEvent *event)
{
    ShellDialogCard::showEvent(event);
    if (m_checked)
        return;
    // Set before the coroutine starts, so hiding and showing the dialog while the check is waiting
    // does not start a second one.
    m_checked = true;
    // After the first frame.
    [](QPointer<TestingWidget> view) -> QCoro::Task<> {
        // The pointer is a coroutine parameter and so lives in the coroutine's own frame, which
        // outlasts the temporary lambda.
        co_await afterFirstFrame(view);
        if (view)
            co_await view->checkStaff();
    }(this);
}

QCoro::Task<> TestingWidget::checkStaff()
{
    if (m_session.currentUserIsStaff())
        co_return;
    // Taken before the wait, while the widget surely exists; afterwards it tells whether there is
    // still a dialog to close.
    QPointer<TestingWidget> self(this);
    co_await showStaffOnlyNotice(this);
    if (!self)
        co_return;
    // The sandbox is a dialog: closing it is stepping back.
    closeShellDialog(self);
}
