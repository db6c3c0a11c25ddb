#include "ui/navigation/nav_entry.h"

#include "app_state.h"
#include "session/cv_session.h"

const std::array<NavEntry, 4> &navEntries()
{
    static const std::array<NavEntry, 4> entries{{
        {0, QStringLiteral("Inicio"), QStringLiteral("Inicio"), QStringLiteral("dashboard"),
         QStringLiteral("Home")},
        {1, QStringLiteral("Clientes"), QStringLiteral("Clientes"), QStringLiteral("person"),
         QStringLiteral("Clients")},
        {2, QStringLiteral("Órdenes"), QStringLiteral("Ordenes"), QStringLiteral("checklist"),
         QStringLiteral("orders")},
        {3, QStringLiteral("Cajas"), QStringLiteral("Cajas"), QStringLiteral("point_of_sale"),
         QStringLiteral("cashRegisters")},
    }};
    return entries;
}

int highlightedNavIndex(const CvSession &session)
{
    return int(session.appState().appValues().uiIndex());
}
