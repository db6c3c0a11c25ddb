#pragma once

#include "screens/settings/settings_widget.h"

#include <functional>

class CvSession;
class QWidget;

// Builds a main page on the session, in its final parent.
using MainPageBuilder = std::function<QWidget *(CvSession &session, QWidget *parent)>;

// The builder of the main page of the route of that name (a row of the page table,
// ui/navigation/main_pages.*), or none. This is the one place that includes the main pages: the
// shell keeps the rows, the application builds them.
MainPageBuilder mainPageBuilder(const QString &routeName);

// The cards of the branch setup and the users on the settings page, by their position in its
// grid (SettingsWidget::OtherAreaCard); none for the settings area's own positions.
SettingsCard *otherAreaSettingsCard(SettingsWidget::Position position, const SettingsCardContext &context,
                                    QWidget *parent);
