/*
 * Fills the form's controllers from the row being edited, or with empty texts and off when there
 * is none, then compares them with that kept row to tell unsaved input.
 */
#include "screens/menu/menu_record_model.h"

// `stored` is moved away last: members initialise in declaration order, so `m_stored` must stay
// declared below the controllers.
MenuRecordModel::MenuRecordModel(CvSession &session, std::optional<Stored> stored, QObject *parent)
    : CorvaneModel(parent),
      nameController(new FormFieldController<QString>(stored ? stored->name : QString(), this)),
      descriptionController(new FormFieldController<QString>(stored ? stored->description : QString(), this)),
      activeController(new FormFieldController<bool>(stored && stored->active, this)), m_session(session),
      m_stored(std::move(stored))
{
}

MenuRecordModel::~MenuRecordModel() = default;

bool MenuRecordModel::isDirty() const
{
    if (!m_stored)
        return !nameController->value().isEmpty() || !descriptionController->value().isEmpty();
    return nameController->value() != m_stored->name ||
           descriptionController->value() != m_stored->description ||
           activeController->value() != m_stored->active;
}
