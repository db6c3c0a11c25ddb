/*
 * Opens the shell's dialogs as modal overlays and suspends the caller until they close. Closing
 * works from the inside: a card passes itself to closeShellDialog, which finds the surrounding
 * overlay and finishes it without a result.
 */
#include "ui/help/shell_dialogs.h"

#include "kit/cv_modal_overlay.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "ui/alert_dialogs/permission_denied_widget.h"
#include "ui/help/help_center_widget.h"

#include <QPointer>

QCoro::Task<> showShellDialog(QWidget *parent, QWidget *content, bool dismissible,
                              std::optional<QColor> barrier)
{
    auto *overlay = new CvModalOverlay(parent, content, CvModalOverlay::Placement::Centered, dismissible);
    if (barrier)
        overlay->setBarrierColor(*barrier);
    co_await CvModalOverlay::openAndWait(overlay);
}

void closeShellDialog(QWidget *content)
{
    // The walk starts at the content itself and stops at the nearest overlay, so with nested
    // dialogs just the innermost closes. Without an overlay, or with a null content, nothing
    // happens.
    for (QWidget *widget = content; widget; widget = widget->parentWidget()) {
        if (auto *overlay = qobject_cast<CvModalOverlay *>(widget)) {
            overlay->finishWith(QVariant());
            return;
        }
    }
}

QCoro::Task<> showStaffOnlyNotice(QWidget *parent)
{
    auto *card = new PermissionDeniedWidget;
    auto *overlay = new CvModalOverlay(parent, card, CvModalOverlay::Placement::Centered, true);
    // Set through the theme follower rather than once, so that the barrier keeps matching the
    // palette.
    appStyle::follow(
        overlay, [overlay](const CorvaneTheme &theme) { overlay->setBarrierColor(theme.blackOrWhite()); });
    // The alert card merely asks to be closed, so the signal has to be connected here; shell cards
    // find their overlay themselves.
    QObject::connect(card, &AlertDialogCard::closeRequested, overlay,
                     [overlay] { overlay->finishWith(QVariant()); });
    co_await CvModalOverlay::openAndWait(overlay);
}

QCoro::Task<> showHelpCenterSheet(QWidget *parent, CvSession &session)
{
    auto *sheet =
        new CvModalOverlay(parent, new HelpCenterWidget(session), CvModalOverlay::Placement::BottomSheet);
    // Dragging is switched off before the sheet opens.
    sheet->setDraggable(false);
    co_await CvModalOverlay::openAndWait(sheet);
}
