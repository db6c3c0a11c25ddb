#pragma once

#include "backend/schema/structs/product_variants_struct.h"
#include "kit/model/text_bound.h"
#include "kit/model/validators.h"
#include "ui/shared/record_dialog_frame.h"

#include <QCoroTask>

#include <QString>
#include <QWidget>

class CorvaneSwitchListTile;
class CorvaneTextField;
class CvButtonWidget;
class CvSession;
class MenuPricedRecordModel;
class MenuRecordModel;
class QBoxLayout;
class QVBoxLayout;

// The fields of the menu's record dialogs, built one way: the name and the description, the
// internal number and the price, "Activo", "Historial de Precios", each bound to its model's
// controller and given the model's rule. The main button checks the name and then (when the
// model asks for it) the price, each showing its message, and saves once they pass. A dialog's
// form adds them in its own order and puts itself in the record-dialog frame with `frame`.
class MenuRecordForm : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuRecordForm)

public:
    ~MenuRecordForm() override;

    CorvaneTextField *nameField() const { return m_name; }
    CorvaneTextField *descriptionField() const { return m_description; }
    CorvaneSwitchListTile *activeSwitch() const { return m_active; }
    CorvaneTextField *numberField() const { return m_number; }
    CorvaneTextField *priceField() const { return m_price; }
    // None unless the form offers the price history.
    CvButtonWidget *historyButton() const { return m_history; }

    // The main button: the fields' rules in order (the first broken one shows its message and
    // stops), then the model's save.
    QCoro::Task<bool> save();

    // The texts of one dialog: "Crear <noun>" or "Editar <noun>" as its title, "Crear <noun>" or
    // "Guardar cambios" on its main button, and in edit mode `deleteText` on its delete button.
    struct Texts {
        QString noun;
        QString deleteText;
    };
    // Whether a press outside the dialog closes it (without the unsaved-input question), as the
    // dialogs opened from the products' side of the menu do, or keeps it open.
    enum class OutsidePress { keepsOpen, closes };

protected:
    MenuRecordForm(const char *objectName, QWidget *parent);

    QVBoxLayout *column() const { return m_column; }
    // The name and the description, each stopping at the bound of its column.
    void addNameAndDescription(MenuRecordModel *model, const QString &nameLabel, const FieldValidator &rule,
                               TextBound nameBound, TextBound descriptionBound);
    // The internal number (digits only) and the price side by side, into `layout` under `parent`.
    void addNumberAndPrice(MenuPricedRecordModel *model, QBoxLayout *layout, QWidget *parent);
    void addActiveSwitch(MenuRecordModel *model);
    void addPriceHistory(CvSession &session, ProductVariantsStruct variant);

    // The whole dialog opened over the window of `parent` and waited for: a `Form` made under its
    // frame as `Form(session, args..., frame)`, the texts of its mode, and its buttons bound to
    // the form and its model (the frame's openView).
    template <class Form, class... Args>
    static QCoro::Task<> openOf(CvSession &session, QWidget *parent, bool editing, const Texts &texts,
                                OutsidePress press, Args... args)
    {
        RecordDialogFrame::Options look = options(editing, texts);
        look.closesOnOutsidePress = press == OutsidePress::closes;
        const auto deleteButton = RecordDialogFrame::DeleteButton::inEditMode(editing, texts.deleteText);
        co_await RecordDialogFrame::openView<Form>(session, parent, look, deleteButton, std::move(args)...);
    }

private:
    static RecordDialogFrame::Options options(bool editing, const Texts &texts);
    bool fieldsPass();

    QVBoxLayout *m_column;
    MenuRecordModel *m_record = nullptr;
    MenuPricedRecordModel *m_priced = nullptr;
    CorvaneTextField *m_name = nullptr;
    CorvaneTextField *m_description = nullptr;
    CorvaneSwitchListTile *m_active = nullptr;
    CorvaneTextField *m_number = nullptr;
    CorvaneTextField *m_price = nullptr;
    CvButtonWidget *m_history = nullptr;
};
