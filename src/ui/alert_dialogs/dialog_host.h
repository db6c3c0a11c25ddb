#pragma once

#include "corvane/busy_action.h"

#include <QColor>
#include <QCoroTask>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

struct ErrorDialogRequest {
    QString title;
    QString description;
    // A press outside the dialog closes it unless this is false.
    bool dismissible = true;
    bool showSecondaryButton = false;
    QString secondaryButtonText;
    CvAsyncAction secondaryButtonAction;
};

struct SnackBarRequest {
    QString message;
    int durationMs = 4000;
    std::optional<QColor> background;
    std::optional<QColor> textColor;
    std::optional<QFont> font;
};

// Where the common dialogs, sheets and snack bars are shown. Code that asks or informs the user
// goes through DialogHost::current(), so a test can put a recording host in its place.
class DialogHost
{
public:
    virtual ~DialogHost() = default;

    // The three confirmations, each in a modal bottom sheet. Closing the sheet without an
    // answer (a press outside it, Escape) is a refusal: false.
    virtual QCoro::Task<bool> confirm(QWidget *parent, QString title, QString description) = 0;
    virtual QCoro::Task<bool> confirmDelete(QWidget *parent, QString title, QString description) = 0;
    virtual QCoro::Task<bool> confirmSecureDelete(QWidget *parent, QString title, QString description,
                                                  QString confirmationWord) = 0;

    // Centred modal notices; they complete when closed.
    virtual QCoro::Task<> showError(QWidget *parent, ErrorDialogRequest request) = 0;
    virtual QCoro::Task<> showPermissionDenied(QWidget *parent) = 0;

    virtual void showSnackBar(QWidget *parent, const SnackBarRequest &request) = 0;
    virtual void hideSnackBar(QWidget *parent) = 0;

    // The host in use: the widget host unless another was set. setCurrent(nullptr) restores
    // the widget host; the host set is not owned and must outlive its use.
    static DialogHost &current();
    static void setCurrent(DialogHost *host);

protected:
    DialogHost() = default;
    DialogHost(const DialogHost &) = default;
    DialogHost &operator=(const DialogHost &) = default;
};
