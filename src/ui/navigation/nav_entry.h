#pragma once

#include <QString>
#include <array>

class CvSession;

// One entry of the main navigation, the same in the side panel and the bottom bar.
struct NavEntry {
    int index;
    QString sideLabel;
    QString bottomLabel;
    QString icon;
    QString route;
};

// The four entries in order: home, clients, orders, cash registers.
const std::array<NavEntry, 4> &navEntries();

// The highlighted entry: the persisted `ui_index` (0 when absent; -1 highlights none).
int highlightedNavIndex(const CvSession &session);
