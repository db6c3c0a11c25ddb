#pragma once

#include <QString>

#include <vector>

class CvSession;

// One entry of the main navigation, the same in the side panel and the bottom bar.
struct NavEntry {
    int index;
    QString sideLabel;
    QString bottomLabel;
    QString icon;
    QString route;
};

// The entries of the main pages that have one, in the pages' order; an entry's index is its
// place among them.
const std::vector<NavEntry> &navEntries();

// The highlighted entry: the persisted `ui_index` (0 when absent; -1 highlights none).
int highlightedNavIndex(const CvSession &session);
