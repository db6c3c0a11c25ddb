#pragma once

#include "session/route_names.h"

#include <QString>

#include <optional>
#include <vector>

// What a main page's entry in the side and bottom navigation shows.
struct MainPageEntry {
    QString sideLabel;
    QString bottomLabel;
    QString icon;
};

// Shift and a digit of the main keyboard open the page; the shortcuts dialog lists it with this
// text.
struct MainPageShortcut {
    int digit = 0;
    QString description;
};

// The highlighted navigation entry while a page without an entry of its own shows.
enum class HighlightWithoutEntry { none, unchanged };

// Whether the page frame brings the cached lists up to date as the page arrives (see PageFrame).
enum class ArrivalSync { cachedLists, none };

// One main page of the signed-in back office: its route, its navigation entry, its keyboard
// shortcut and what its arrival does. The router, both navigations, the page shortcuts and the
// page frame all read this table. The page's builder is the application's (app_pages.cpp), which
// alone includes the pages; a page names its row by its route name when it builds its frame.
struct MainPage {
    QString routeName;
    QString path;
    std::optional<MainPageEntry> entry;
    std::optional<MainPageShortcut> shortcut;
    HighlightWithoutEntry withoutEntry = HighlightWithoutEntry::unchanged;
    ArrivalSync arrivalSync = ArrivalSync::cachedLists;
};

// The main pages, their navigation entries in the order they show.
const std::vector<MainPage> &mainPages();

// The row of the route of that name, or none.
const MainPage *mainPageNamed(const QString &routeName);

// The index of the page's navigation entry among the entries (-1 for none), or none when
// arriving on it leaves the highlight as it was.
std::optional<int> highlightOf(const MainPage &page);
