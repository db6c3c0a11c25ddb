#pragma once

#include "kit/model/corvane_model.h"
#include "screens/settings/config_simple_order_model.h"

#include <QCoroTask>
#include <QWidget>

class CorvaneDropDown;
class CvSession;
class InfoCardWidget;
class QVBoxLayout;

// The dialog "Configurar órdenes simples": the cash register and the payment method this
// device's simple orders use, chosen from the current branch's simple-sale registers and the
// company's payment methods, and stored by "Guardar cambios". Closing with a choice changed asks
// first. The lists are drawn again from the application state whenever it changes.
class ConfigSimpleOrderWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigSimpleOrderWidget)

public:
    explicit ConfigSimpleOrderWidget(CvSession &session, QWidget *parent = nullptr);
    ~ConfigSimpleOrderWidget() override;

    // Opens the fields in their dialog card (the title with its help icon, the close control and
    // "Guardar cambios") over the window of `parent`; completes when it has closed.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent);

    ConfigSimpleOrderModel *model() const { return m_model.get(); }
    CorvaneDropDown *registerDropDown() const { return m_registers; }
    CorvaneDropDown *methodDropDown() const { return m_methods; }
    InfoCardWidget *infoCard() const { return m_info; }

private:
    void redraw();

    ModelHolder<ConfigSimpleOrderModel> m_model;
    QVBoxLayout *m_column;
    CorvaneDropDown *m_registers = nullptr;
    CorvaneDropDown *m_methods = nullptr;
    InfoCardWidget *m_info;
};
