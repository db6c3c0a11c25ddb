#pragma once

#include "backend/schema/structs/sectors_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The sector dialog: a new sector of the current branch, or the name and description of an
// existing one, its deletion, and the way into its table map. A sector just created is opened
// again at once in its own dialog, so that the user goes on to place its tables.
class CrudSectorModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudSectorModel)

public:
    CrudSectorModel(CvSession &session, std::optional<SectorsStruct> sector, QObject *parent = nullptr);
    ~CrudSectorModel() override;

    // The name is required.
    static std::optional<QString> textController1Validator(const QString &text);

    FormFieldController<QString> nameController;
    FormFieldController<QString> descriptionController;

    bool isEditing() const { return m_sector.has_value(); }
    const std::optional<SectorsStruct> &sector() const { return m_sector; }

    // Create mode: anything typed. Edit mode: either text differs from the sector's.
    bool isDirty() const;

    // "Crear sector" / "Guardar cambios": true once written and the cache is up to date. A new
    // sector is then opened in its own dialog (when the backend gave it back), and this
    // completes only when that dialog has closed.
    QCoro::Task<bool> save();
    // "Eliminar sector", once confirmed: true once removed and the cache is up to date.
    QCoro::Task<bool> remove();
    // "Editar mapa de mesas": the sector's table layout editor; completes when it has closed.
    QCoro::Task<> openTableMap();

private:
    CvSession &m_session;
    std::optional<SectorsStruct> m_sector;
};
