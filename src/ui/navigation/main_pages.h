#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class CvSession;
class QWidget;
struct QMetaObject;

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

// One main page of the signed-in back office: its route, how it is built, its navigation entry
// and its keyboard shortcut. The router, both navigations, the page shortcuts and the frame's
// highlight all read this table, so a page is added by adding its row.
struct MainPage {
    QString routeName;
    QString path;
    // The page's class: a page finds its own row by it, wherever it was built.
    const QMetaObject *pageType = nullptr;
    std::function<QWidget *(CvSession &session, QWidget *parent)> build;
    std::optional<MainPageEntry> entry;
    std::optional<MainPageShortcut> shortcut;
    HighlightWithoutEntry withoutEntry = HighlightWithoutEntry::unchanged;
};

// The main pages, their navigation entries in the order they show.
const std::vector<MainPage> &mainPages();

// The row of the page of that class, or none.
const MainPage *mainPageOf(const QMetaObject &pageType);

// The index of the page's navigation entry among the entries (-1 for none), or none when
// arriving on it leaves the highlight as it was.
std::optional<int> highlightOf(const MainPage &page);
