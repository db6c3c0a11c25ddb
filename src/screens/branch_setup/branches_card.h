#pragma once

#include "backend/schema/structs/branches_struct.h"
#include "kit/model/corvane_model.h"
#include "screens/branch_setup/branches_card_model.h"
#include "ui/shared/settings_card.h"

#include <QPointer>

#include <memory>

class CvButtonWidget;
class CvSession;
class SetupRowWidget;
template <typename Record, typename Row> class KeyedRowList;

// "Sucursales": the company's branches as the backend lists them (by number), read again every
// time the card is drawn (while the page arrives, only when not yet asked for the company); until the first
// answer a spinner stands in the list's place, later the rows shown stay until a new answer replaces them.
// Each row reads "<number> - <name>" and the address and phone when it has them, and its pencil opens the
// branch dialog; "Crear sucursal" opens it empty. A branch is deleted only from the danger zone.
class BranchesCard final : public SettingsCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BranchesCard)

public:
    explicit BranchesCard(const SettingsCardContext &context, QWidget *parent = nullptr);
    ~BranchesCard() override;

    void refresh() override;
    void readLists() override;

    BranchesCardModel *model() const { return m_model.get(); }
    QList<SetupRowWidget *> rows() const;
    bool showsSpinner() const;
    CvButtonWidget *createButton() const { return m_create; }

private:
    using Rows = KeyedRowList<BranchesStruct, SetupRowWidget>;

    void redraw();

    CvSession &m_session;
    QPointer<SettingsPageModel> m_settings;
    ModelHolder<BranchesCardModel> m_model;
    QWidget *m_spinner;
    std::unique_ptr<Rows> m_rows;
    CvButtonWidget *m_create;
};
