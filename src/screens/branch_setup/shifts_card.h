#pragma once

#include "backend/schema/structs/shifts_struct.h"
#include "ui/shared/settings_card.h"

#include <memory>

class CvButtonWidget;
class CvSession;
class EmptyListWidget;
class SetupRowWidget;
template <typename Record, typename Row> class KeyedRowList;

// "Turnos": the current branch's shifts from the cache (by name), each with its description and
// its start and closing time on this computer's clock; a shift's pencil opens the shift dialog,
// "Crear turno" opens it empty. The settings page keeps this card hidden, so that shifts are not
// kept from there; while hidden it reads nothing.
class ShiftsCard final : public SettingsCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShiftsCard)

public:
    explicit ShiftsCard(const SettingsCardContext &context, QWidget *parent = nullptr);
    ~ShiftsCard() override;

    void refresh() override;

    QList<SetupRowWidget *> rows() const;
    EmptyListWidget *placeholder() const { return m_empty; }
    CvButtonWidget *createButton() const { return m_create; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    using Rows = KeyedRowList<ShiftsStruct, SetupRowWidget>;

    CvSession &m_session;
    EmptyListWidget *m_empty;
    std::unique_ptr<Rows> m_rows;
    CvButtonWidget *m_create;
};
