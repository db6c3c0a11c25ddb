#pragma once

#include "kit/model/corvane_model.h"
#include "screens/settings/config_printing_model.h"

#include <QCoroTask>
#include <QWidget>

class CorvaneTextField;
class CvButtonWidget;
class CvSession;
class QTimer;

// "Configurar impresión": the paper width of this device's tickets, "Impresión de prueba" and
// "Guardar cambios". Both buttons work only while the typed width is above 20, checked a tenth of
// a second after the last keystroke. Closing with a width other than the saved one asks first.
class ConfigPrintingWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigPrintingWidget)

public:
    explicit ConfigPrintingWidget(CvSession &session, QWidget *parent = nullptr);
    ~ConfigPrintingWidget() override;

    // Opens the fields in their dialog card (the title, the close control and "Guardar cambios")
    // over the window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent);

    ConfigPrintingModel *model() const { return m_model.get(); }
    CorvaneTextField *widthField() const { return m_width; }
    CvButtonWidget *testPrintButton() const { return m_testPrint; }

    // The save button whose use follows the width (the dialog's main button).
    void setSaveButton(CvButtonWidget *button);

private:
    void refreshButtons();

    ModelHolder<ConfigPrintingModel> m_model;
    CorvaneTextField *m_width;
    CvButtonWidget *m_testPrint;
    CvButtonWidget *m_save = nullptr;
    QTimer *m_recheck;
};
