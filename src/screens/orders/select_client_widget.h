#pragma once

#include "kit/model/corvane_model.h"
#include "kit/util/busy_action.h"
#include "screens/orders/select_client_model.h"

#include <QWidget>

class CorvaneIconButton;
class CvSession;
class QLabel;

// The optional client of a sale: without one, "Seleccione un cliente (Opcional)" and a search
// button; with one, the client's name and available balance, an information button and a
// remove button. It draws whatever its model holds, and the owner redraws with the model.
class SelectClientWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectClientWidget)

public:
    // `model` is the owner's (none: the widget's own); `onRemoved` runs after a removal.
    SelectClientWidget(CvSession &session, QString clientId, CvAsyncAction onRemoved,
                       SelectClientModel *model = nullptr, QWidget *parent = nullptr);
    ~SelectClientWidget() override;

    SelectClientModel *model() const { return m_model.get(); }
    QString shownName() const;
    QString shownBalance() const;
    CorvaneIconButton *searchButton() const { return m_search; }
    CorvaneIconButton *infoButton() const { return m_info; }
    CorvaneIconButton *removeButton() const { return m_remove; }

private:
    void redraw();

    ModelHolder<SelectClientModel> m_model;
    QLabel *m_name;
    QLabel *m_balance;
    CorvaneIconButton *m_search;
    CorvaneIconButton *m_info;
    CorvaneIconButton *m_remove;
};
