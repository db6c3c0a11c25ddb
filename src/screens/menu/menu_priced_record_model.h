#pragma once

#include "backend/schema/structs/product_variants_struct.h"
#include "kit/model/number_bound.h"
#include "screens/menu/menu_record_model.h"

#include <QString>

#include <optional>

// The product and variant dialogs: a menu record with the internal number and the price of a
// variant, the price's rule, and how both are read and sent.
class MenuPricedRecordModel : public MenuRecordModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuPricedRecordModel)

public:
    ~MenuPricedRecordModel() override;

    // Required text.
    static std::optional<QString> textController1Validator(const QString &text);
    // The price: required, and it must read as an amount of money ("1500,50" and "1500.50"
    // alike, at most two decimals) within a variant price's bound; otherwise the money reader's
    // message or the bound's.
    static std::optional<QString> textFieldPriceTextControllerValidator(const QString &text);
    static const NumberBound priceBound;
    // The internal number: none, or a whole number within a variant number's bound; otherwise the
    // bound's message.
    static std::optional<QString> numberRule(const QString &text);
    static const NumberBound numberBound;

    // A decimal as an edit field shows it: the shortest text that reads back as the same
    // number, with ".0" after a whole number (1500.0, 12.5).
    static QString decimalFieldText(double value);
    // The price to send: the amount the text reads as, none when it reads as none.
    static std::optional<double> priceArgument(const QString &text);
    // The internal number to send: none for an empty text or one that is not a whole number
    // within 64 bits.
    static std::optional<qint64> numberArgument(const QString &text);
    // The text with everything but the digits 0 to 9 dropped.
    static QString digitsOnly(const QString &text);

    FormFieldController<QString> *const numberController;
    FormFieldController<QString> *const priceController;

    // Whether the price is asked for and checked: always, unless a dialog says otherwise.
    virtual bool asksPrice() const { return true; }
    // The name's rule, the number's, then the price's when it is asked for; false at the first
    // broken one.
    bool rulesPass() const
    {
        return namePasses(textController1Validator) && !numberRule(numberController->value()) &&
               (!asksPrice() || !textFieldPriceTextControllerValidator(priceController->value()));
    }

protected:
    // The number and price fields start from `variant`'s, empty without one.
    MenuPricedRecordModel(CvSession &session, std::optional<Stored> stored,
                          const std::optional<ProductVariantsStruct> &variant, QObject *parent);
};
