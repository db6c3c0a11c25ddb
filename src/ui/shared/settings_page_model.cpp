/*
 * Passes the parent on and leaves the arrival flag false.
 */
#include "ui/shared/settings_page_model.h"

SettingsPageModel::SettingsPageModel(QObject *parent) : CorvaneModel(parent) {}

SettingsPageModel::~SettingsPageModel() = default;
