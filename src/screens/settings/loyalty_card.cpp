/*
 * Sums up the current company's loyalty settings as lines of text and opens the dialog that edits
 * them. The constructor creates the lines empty through line(), which also records them in
 * m_lines, and refresh() fills them from the application state and hides those that do not apply.
 * The card keeps no copy of the settings, so its lines are only as recent as the last refresh().
 * The dialog and the help page are both opened by sending a request through the session.
 */
#include "screens/settings/loyalty_card.h"

#include "app_state.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/app_style.h"
#include "kit/util/cv_money.h"
#include "screens/settings/crud_loyalty_request.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/help/help_requests.h"
#include "ui/shared/control_kit.h"
#include "ui/shared/tab_stop_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QCoro::Task<> openLoyaltyDialog(CvSession &session)
{
    // The request is a local of the coroutine, so it lives in its frame for as long as the wait
    // lasts.
    CrudLoyaltyRequest request;
    co_await session.requests().open(request);
}

QCoro::Task<> openLoyaltyHelp(CvSession &session)
{
    HelpPageRequest request{.path = QString::fromLatin1(LoyaltyCard::helpPath)};
    co_await session.requests().open(request);
}

QString onOff(bool on)
{
    return on ? QStringLiteral("Activado") : QStringLiteral("Desactivado");
}

} // namespace

LoyaltyCard::LoyaltyCard(const SettingsCardContext &context, QWidget *parent)
    : SettingsCard(QStringLiteral("loyaltyCard"), Frame::common, parent), m_session(context.session)
{
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addStretch(1);
    auto *title = controlKit::label(this, appStyle::Text::titleLarge, appStyle::Tone::primaryText,
                                    QStringLiteral("Fidelización"));
    title->setObjectName(QStringLiteral("cardTitle"));
    titleRow->addWidget(title);
    // The handlers capture this pointer by value and not the card itself. They rely on the session
    // outliving the buttons.
    CvSession *session = &m_session;
    auto *help = controlKit::helpButton(
        this, m_session.settings(), [session] { return openLoyaltyHelp(*session); }, 28,
        appStyle::IconRole::quiet);
    help->setAccessibleName(QStringLiteral("Ayuda sobre fidelización"));
    titleRow->addWidget(help);
    titleRow->addStretch(1);
    column()->addLayout(titleRow);

    addText(QStringLiteral("Si buscas incrementar tus ventas y conseguir que tus clientes vuelvan "
                           "regularmente, una excelente opción es activar el programa de fidelización."));
    // The order of these calls is the order on the card and in lines(). The indented lines are
    // details of the unindented one above them.
    m_bonus = line(QStringLiteral("bonusLine"), false);
    m_bonusAmount = line(QStringLiteral("bonusAmountLine"), true);
    m_cashback = line(QStringLiteral("cashbackLine"), false);
    m_cashbackPercentage = line(QStringLiteral("cashbackPercentageLine"), true);
    m_general = line(QStringLiteral("generalLine"), false);
    m_general->setText(QStringLiteral("Configuración general"));
    m_minutes = line(QStringLiteral("minutesLine"), true);
    m_limit = line(QStringLiteral("limitLine"), true);

    auto *configure = controlKit::outlinedButton(
        this, QStringLiteral("Configurar"), opensDialog([session] { return openLoyaltyDialog(*session); }));
    configure->setObjectName(QStringLiteral("configureLoyaltyButton"));
    column()->addWidget(configure);
    // The value lines have no text until this first call.
    refresh();
}

QLabel *LoyaltyCard::line(const QString &objectName, bool indented)
{
    auto *shown = new TabStopLabel(QString(), this);
    appStyle::setText(shown, appStyle::Text::bodyMedium);
    shown->setObjectName(objectName);
    if (indented)
        shown->setContentsMargins(12, 0, 0, 0);
    column()->addWidget(shown);
    // Kept in the order of creation, which lines() uses to report the texts from top to bottom.
    m_lines << shown;
    return shown;
}

QString LoyaltyCard::cashbackText(double fraction)
{
    // The company stores a fraction, so 0.05 is shown as "5.00%". Two decimals are kept, so 0.0125
    // reads "1.25%" and is not rounded to a half.
    return QString::number(fraction * 100, 'f', 2) + QLatin1Char('%');
}

void LoyaltyCard::refresh()
{
    // A copy, so that all the lines below describe the same state of the company.
    const CompaniesStruct company = m_session.appState().currentCompany().company();
    const bool bonus = company.firstTimeBonus();
    const bool cashback = company.cashbackPerOrder();
    m_bonus->setText(QStringLiteral("Regalo por primera compra: ") + onOff(bonus));
    m_bonusAmount->setText(QStringLiteral("•\tMonto: ") +
                           CvMoney::displayTextOf(company.firstTimeBonusAmount()));
    // The text is set even while the gift is off; only the visibility depends on the switch.
    m_bonusAmount->setVisible(bonus);
    m_cashback->setText(QStringLiteral("Saldo de regalo por cada orden (Cashback): ") + onOff(cashback));
    m_cashbackPercentage->setText(QStringLiteral("•\tPorcentaje de cashback: ") +
                                  cashbackText(company.cashbackPercentage()));
    m_cashbackPercentage->setVisible(cashback);
    m_minutes->setText(QStringLiteral("•\tMinutos para canjear: ") + QString::number(company.timeToRedeem()));
    m_limit->setText(QStringLiteral("•\tLímite de recompensas diarias: ") +
                     QString::number(company.redemptionLimitPerDay()));
    // The general settings matter to both rewards, so their heading and lines show while at least
    // one is on.
    for (QLabel *general : {m_general, m_minutes, m_limit})
        general->setVisible(bonus || cashback);
}

QStringList LoyaltyCard::lines() const
{
    QStringList shown;
    // Tests each label's own hidden state, so the result is right even while the card itself is
    // not on the screen.
    for (const QLabel *label : m_lines)
        if (!label->isHidden())
            shown << label->text();
    return shown;
}
