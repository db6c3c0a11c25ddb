#pragma once

#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QString>

class CvSession;

// The ticket paper width of this device, in whole millimetres: a preference kept in the
// application state's preferences record and its secure store, never sent to the backend. The
// field starts as the saved width ("0" when none is saved). Saving and the test print are open
// only while the typed width reads as a whole number above 20; the test print uses the saved
// width, as every ticket does, not the typed one.
class ConfigPrintingModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigPrintingModel)

public:
    explicit ConfigPrintingModel(CvSession &session, QObject *parent = nullptr);
    ~ConfigPrintingModel() override;

    FormFieldController<QString> widthController; // "Ancho del papel en mm"

    qint64 savedWidth() const;
    // The typed text read as a whole number; 0 when it is not one.
    qint64 typedWidth() const;
    // Whether the two buttons work: a typed width above 20.
    bool widthUsable() const;
    // Whether the typed width differs from the saved one; closing asks first then.
    bool isDirty() const;

    // "Guardar cambios": stores the typed width; the views are not told. True: nothing here fails.
    QCoro::Task<bool> save();
    // "Impresión de prueba": the loyalty ticket of a stand-in order paid now, through the ticket
    // printing; its failures are reported by the printing itself.
    QCoro::Task<> testPrint();

private:
    CvSession &m_session;
};
