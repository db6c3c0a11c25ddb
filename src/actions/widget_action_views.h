#pragma once

#include "actions/action_context.h"

// Opens the update-required view and the role selector as non-dismissible modal layers over
// the window of the calling view.
class WidgetActionViews final : public ActionViews
{
public:
    WidgetActionViews() = default;

    QCoro::Task<> showAccessBlocked(QWidget *parent, QString newVersion) override;
    QCoro::Task<std::optional<UserRolesStruct>> chooseUserRole(QWidget *parent) override;
};
