#include "ui/navigation/main_pages.h"

#include "screens/cash/cash_registers_widget.h"
#include "screens/clients/clients_widget.h"
#include "screens/developer/developer_widget.h"
#include "screens/home/home_widget.h"
#include "screens/orders/orders_widget.h"
#include "screens/settings/settings_widget.h"

namespace {

template <typename Page> MainPage row(const char *routeName, const char *path)
{
    MainPage page;
    page.routeName = QString::fromLatin1(routeName);
    page.path = QString::fromLatin1(path);
    page.pageType = &Page::staticMetaObject;
    page.build = [](CvSession &session, QWidget *parent) -> QWidget * { return new Page(session, parent); };
    return page;
}

template <typename Page>
MainPage withEntry(const char *routeName, const char *path, MainPageEntry entry, MainPageShortcut shortcut)
{
    MainPage page = row<Page>(routeName, path);
    page.entry = std::move(entry);
    page.shortcut = std::move(shortcut);
    return page;
}

template <typename Page>
MainPage withoutEntry(const char *routeName, const char *path, HighlightWithoutEntry highlight)
{
    MainPage page = row<Page>(routeName, path);
    page.withoutEntry = highlight;
    return page;
}

} // namespace

const std::vector<MainPage> &mainPages()
{
    static const std::vector<MainPage> pages{
        withEntry<HomeWidget>(
            "Home", "/home",
            {QStringLiteral("Inicio"), QStringLiteral("Inicio"), QStringLiteral("dashboard")},
            {1, QStringLiteral("Ir al Inicio")}),
        withEntry<ClientsWidget>(
            "Clients", "/clients",
            {QStringLiteral("Clientes"), QStringLiteral("Clientes"), QStringLiteral("person")},
            {2, QStringLiteral("Ir a la página de clientes")}),
        withEntry<OrdersWidget>(
            "orders", "/orders",
            {QStringLiteral("Órdenes"), QStringLiteral("Ordenes"), QStringLiteral("checklist")},
            {3, QStringLiteral("Ir a la página de órdenes")}),
        withEntry<CashRegistersWidget>(
            "cashRegisters", "/cashRegisters",
            {QStringLiteral("Cajas"), QStringLiteral("Cajas"), QStringLiteral("point_of_sale")},
            {4, QStringLiteral("Ir a la página de cajas")}),
        withoutEntry<SettingsWidget>("Settings", "/settings", HighlightWithoutEntry::none),
        withoutEntry<DeveloperWidget>("Developer", "/developer", HighlightWithoutEntry::unchanged),
    };
    return pages;
}

const MainPage *mainPageOf(const QMetaObject &pageType)
{
    for (const MainPage &page : mainPages())
        if (page.pageType == &pageType)
            return &page;
    return nullptr;
}

std::optional<int> highlightOf(const MainPage &page)
{
    if (!page.entry)
        return page.withoutEntry == HighlightWithoutEntry::none ? std::optional<int>(-1) : std::nullopt;
    int index = 0;
    for (const MainPage &other : mainPages()) {
        if (&other == &page)
            return index;
        if (other.entry)
            ++index;
    }
    return std::nullopt;
}
