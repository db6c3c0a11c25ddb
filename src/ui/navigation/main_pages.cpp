/*
 * Holds the table of main pages and answers lookups in it by route name and by place in the
 * navigation. The table is built on the first call of mainPages() and is const from then on, so
 * the row pointers handed out stay valid while the program runs. The order of the rows carries
 * meaning: the rows with an entry, counted from the top, give the index that the navigation
 * highlights.
 */
#include "ui/navigation/main_pages.h"

namespace {

MainPage row(QLatin1StringView routeName, const char *path)
{
    MainPage page;
    page.routeName = routeName;
    page.path = QString::fromLatin1(path);
    return page;
}

MainPage withEntry(QLatin1StringView routeName, const char *path, MainPageEntry entry,
                   MainPageShortcut shortcut, ArrivalSync arrivalSync = ArrivalSync::cachedLists)
{
    MainPage page = row(routeName, path);
    page.entry = std::move(entry);
    page.shortcut = std::move(shortcut);
    page.arrivalSync = arrivalSync;
    return page;
}

// Leaves the entry and the shortcut unset, so highlightOf() answers from the highlight given here.
MainPage withoutEntry(QLatin1StringView routeName, const char *path, HighlightWithoutEntry highlight,
                      ArrivalSync arrivalSync)
{
    MainPage page = row(routeName, path);
    page.withoutEntry = highlight;
    page.arrivalSync = arrivalSync;
    return page;
}

} // namespace

const std::vector<MainPage> &mainPages()
{
    static const std::vector<MainPage> pages{
        withEntry(routeNames::home, "/home",
                  {QStringLiteral("Inicio"), QStringLiteral("Inicio"), QStringLiteral("dashboard")},
                  {1, QStringLiteral("Ir al Inicio")}),
        withEntry(routeNames::clients, "/clients",
                  {QStringLiteral("Clientes"), QStringLiteral("Clientes"), QStringLiteral("person")},
                  {2, QStringLiteral("Ir a la página de clientes")}),
        // The orders page keeps to its own lists: its arrival reads nothing else.
        withEntry(routeNames::orders, "/orders",
                  {QStringLiteral("Órdenes"), QStringLiteral("Ordenes"), QStringLiteral("checklist")},
                  {3, QStringLiteral("Ir a la página de órdenes")}, ArrivalSync::none),
        withEntry(routeNames::cashRegisters, "/cashRegisters",
                  {QStringLiteral("Cajas"), QStringLiteral("Cajas"), QStringLiteral("point_of_sale")},
                  {4, QStringLiteral("Ir a la página de cajas")}),
        withoutEntry(routeNames::settings, "/settings", HighlightWithoutEntry::none,
                     ArrivalSync::cachedLists),
        // The developer page runs the synchronisation on demand.
        withoutEntry(routeNames::developer, "/developer", HighlightWithoutEntry::unchanged,
                     ArrivalSync::none),
    };
    return pages;
}

// The match is exact, letter case included. The pointer leads into the shared table, as
// highlightOf() needs.
const MainPage *mainPageNamed(const QString &routeName)
{
    for (const MainPage &page : mainPages())
        if (page.routeName == routeName)
            return &page;
    return nullptr;
}

// Counts the rows with an entry that stand above the page. For clients, home is counted first, so
// the answer is 1; settings gives -1 and developer gives nullopt without any counting.
std::optional<int> highlightOf(const MainPage &page)
{
    if (!page.entry)
        return page.withoutEntry == HighlightWithoutEntry::none ? std::optional<int>(-1) : std::nullopt;
    int index = 0;
    for (const MainPage &other : mainPages()) {
        // Rows are compared by address: a copy of a row with an entry matches nothing and ends in
        // nullopt.
        if (&other == &page)
            return index;
        if (other.entry)
            ++index;
    }
    return std::nullopt;
}
