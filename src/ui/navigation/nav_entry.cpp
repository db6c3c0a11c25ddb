/*
 * Derives the navigation's entries from the main page table, once on first use, and reads the
 * highlighted index from the application state.
 */
#include "ui/navigation/nav_entry.h"

#include "app_state.h"
#include "session/cv_session.h"
#include "ui/navigation/main_pages.h"

const std::vector<NavEntry> &navEntries()
{
    static const std::vector<NavEntry> entries = [] {
        std::vector<NavEntry> list;
        for (const MainPage &page : mainPages()) {
            // The list's size before the push becomes the index, which keeps it equal to
            // highlightOf(): 0 for home, 3 for the cash registers.
            if (page.entry)
                list.push_back({int(list.size()), page.entry->sideLabel, page.entry->bottomLabel,
                                page.entry->icon, page.routeName});
        }
        return list;
    }();
    return entries;
}

int highlightedNavIndex(const CvSession &session)
{
    return int(session.appState().appValues().uiIndex());
}
