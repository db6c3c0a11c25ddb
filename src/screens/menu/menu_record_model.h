#pragma once

#include "actions/write_actions.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/validators.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// What the menu's record dialogs (category, subcategory, product, variant) share: the row's
// name, description and "Activo", the question of unsaved input, and how a write ends: the error dialog on a
// refusal, the cached menu brought up to date once the backend took it.
class MenuRecordModel : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuRecordModel)

public:
    // What the edited row holds of the form; none when the dialog creates one.
    struct Stored {
        QString name;
        QString description;
        bool active = false;
    };

    ~MenuRecordModel() override;

    FormFieldController<QString> *const nameController;
    FormFieldController<QString> *const descriptionController;
    FormFieldController<bool> *const activeController;

    bool isEditing() const { return m_stored.has_value(); }

    // Create mode: something typed in the name or the description. Edit mode: the name, the
    // description or "Activo" differ from the row's (absent texts count as empty, an absent flag
    // as off). Nothing else is looked at.
    bool isDirty() const;

    // The dialog's main button, once the form's fields passed: checks the rules again (a broken
    // one sends nothing), writes, and once the backend took it and the
    // cached menu is up to date, true (the dialog may close). A refusal is shown by the common
    // error check and the input stays.
    virtual QCoro::Task<bool> save() = 0;
    // After the delete confirmation; true when the dialog may close.
    virtual QCoro::Task<bool> remove() = 0;

protected:
    MenuRecordModel(CvSession &session, std::optional<Stored> stored, QObject *parent);

    // Whether the name passes `rule`, the dialog's rule of its name field.
    bool namePasses(const FieldValidator &rule) const { return !rule(nameController->value()); }

    // One write of the dialog; true when the backend took it and the cached menu is up to date.
    template <typename Call> QCoro::Task<bool> writeMenu(const Call &call, typename Call::Args args)
    {
        const WriteAnswer taken = co_await runWrite(m_session, call, args, AfterWrite::SyncCache);
        co_return taken.has_value();
    }

    CvSession &m_session;

private:
    const std::optional<Stored> m_stored;
};
