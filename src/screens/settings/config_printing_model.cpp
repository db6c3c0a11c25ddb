/*
 * Stands between the text typed for the ticket width and the width kept in the user preferences.
 * The field is filled from the preferences once, at construction; after that the checks parse its
 * current text on every call, and save() writes the parsed number back.
 */
#include "screens/settings/config_printing_model.h"

#include "app_state.h"
#include "kit/util/custom_functions.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/tickets/ticket_requests.h"

#include <QDateTime>

ConfigPrintingModel::ConfigPrintingModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), widthController(QString(), this), m_session(session)
{
    widthController.setValue(QString::number(savedWidth()));
}

ConfigPrintingModel::~ConfigPrintingModel() = default;

qint64 ConfigPrintingModel::savedWidth() const
{
    return m_session.appState().userPreferences().ticketWidth();
}

qint64 ConfigPrintingModel::typedWidth() const
{
    return parseStringToInt(widthController.value());
}

bool ConfigPrintingModel::widthUsable() const
{
    // The bound is exclusive: 20 is refused and 21 accepted. Unreadable text counts as 0 and is
    // refused too.
    return typedWidth() > 20;
}

bool ConfigPrintingModel::isDirty() const
{
    return savedWidth() != typedWidth();
}

QCoro::Task<bool> ConfigPrintingModel::save()
{
    if (!widthUsable())
        co_return false;
    const qint64 width = typedWidth();
    m_session.appState().updateUserPreferencesStruct(
        [width](UserPreferencesStruct &preferences) { preferences.setTicketWidth(width); });
    co_return true;
}

QCoro::Task<> ConfigPrintingModel::testPrint()
{
    if (!widthUsable())
        co_return;
    OrdersStruct order;
    order.setOrderId(QStringLiteral("null"));
    order.setPaidAt(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    PrintLoyaltyTicketRequest request{.order = order};
    // The request lives in the coroutine's frame, so it outlasts the wait.
    co_await m_session.requests().open(request);
}
