/*
 * Chooses the host for dialogs: the replacement if one is set, otherwise a widget host built on
 * the first call to current().
 */
#include "dialog_host.h"

#include "ui/alert_dialogs/widget_dialog_host.h"

namespace {
DialogHost *g_replacement = nullptr;
}

DialogHost &DialogHost::current()
{
    static WidgetDialogHost widgets;
    return g_replacement ? *g_replacement : widgets;
}

void DialogHost::setCurrent(DialogHost *host)
{
    g_replacement = host;
}
