#pragma once

#include <QColor>
#include <QCoroTask>

#include <optional>

class CvSession;
class QWidget;

// Shows `content` (taken over) in a centred modal dialog over `parent`'s window and completes
// when it closes. A press outside closes it unless `dismissible` is false. The barrier is the
// usual dimming unless a colour is given.
QCoro::Task<> showShellDialog(QWidget *parent, QWidget *content, bool dismissible = true,
                              std::optional<QColor> barrier = std::nullopt);

// Closes the dialog that shows `content`, if any.
void closeShellDialog(QWidget *content);

// The permission-denied notice over an opaque barrier in the theme's black-or-white, so that
// the view behind stays hidden; completes when it closes.
QCoro::Task<> showStaffOnlyNotice(QWidget *parent);

// The help centre in a bottom sheet over `parent`'s window, which only its close button, Escape
// or a press beside it closes (no dragging); completes when it closes.
QCoro::Task<> showHelpCenterSheet(QWidget *parent, CvSession &session);
