#pragma once

#include "backend/schema/structs/sectors_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/branch_setup/crud_sector_model.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class CorvaneTextField;
class CvButtonWidget;
class CvSession;
class QLabel;

// The fields of the sector dialog: "Nombre" and "Descripción (Opcional)"; in edit mode the note
// that the table map saves as it goes and "Editar mapa de mesas", in create mode the note that
// the map comes once the sector exists. The record-dialog frame gives "Crear Sector" / "Editar
// Sector", the main button, "Eliminar sector" in edit mode and the closing question.
class CrudSectorWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CrudSectorWidget)

public:
    CrudSectorWidget(CvSession &session, std::optional<SectorsStruct> sector, QWidget *parent = nullptr);
    ~CrudSectorWidget() override;

    CrudSectorModel *model() const { return m_model.get(); }
    CorvaneTextField *nameField() const { return m_name; }
    CorvaneTextField *descriptionField() const { return m_description; }
    // Edit mode only.
    CvButtonWidget *tableMapButton() const { return m_tableMap; }
    // The note over the map button (edit mode) or over the main button (create mode).
    QLabel *note() const { return m_note; }

    QCoro::Task<bool> save();

    // These fields in their dialog frame over the window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent,
                                     std::optional<SectorsStruct> sector);

private:
    ModelHolder<CrudSectorModel> m_model;
    CorvaneTextField *m_name;
    CorvaneTextField *m_description;
    QLabel *m_note;
    CvButtonWidget *m_tableMap = nullptr;
};
