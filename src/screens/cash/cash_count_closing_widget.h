#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class CashCountDetailsModel;
class CorvaneTextField;
class CvButtonWidget;
class CvSession;
class QFrame;
class QLabel;
class QVBoxLayout;
class SelectPaymentMethodItemWidget;

// The last section of a cash count's details. For an open count, the closing form: one row per
// payment method counted ("Agregar" adds one), the total counted, its difference from the
// system's total, a comment, "Finalizar arqueo" and "Eliminar". For a closed count, what was
// stored when it closed: comment, time, who closed it, the amount per method, their total and
// the stored difference. `done` closes the details once the count was closed or deleted.
class CashCountClosingWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CashCountClosingWidget)

public:
    CashCountClosingWidget(CvSession &session, CashCountDetailsModel *model, std::function<void()> done,
                           QWidget *parent = nullptr);
    ~CashCountClosingWidget() override;

    QList<SelectPaymentMethodItemWidget *> rows() const;
    CvButtonWidget *addButton() const { return m_add; }
    CvButtonWidget *finishButton() const { return m_finish; }
    CvButtonWidget *deleteButton() const { return m_delete; }
    CorvaneTextField *commentField() const { return m_comment; }
    QString totalText() const;
    QString differenceText() const;
    // The stored lines of a closed count ("Efectivo: $1,500"), in order.
    QStringList storedLines() const;

    void refresh();
    // "Finalizar arqueo": every typed amount must read as money; then the model closes the count.
    QCoro::Task<bool> finish();

private:
    void buildOpenForm(QVBoxLayout *column);
    void buildClosedData(QVBoxLayout *column);
    void rebuildRows();
    void paintDifference(QFrame *box, QLabel *text, std::optional<double> difference, const QString &shown);

    CvSession &m_session;
    QPointer<CashCountDetailsModel> m_model;
    std::function<void()> m_done;
    QVBoxLayout *m_rowColumn = nullptr;
    QList<QString> m_rowKey;
    bool m_rowsMade = false;
    CvButtonWidget *m_add = nullptr;
    CvButtonWidget *m_finish = nullptr;
    CvButtonWidget *m_delete = nullptr;
    CorvaneTextField *m_comment = nullptr;
    QLabel *m_total = nullptr;
    QFrame *m_differenceBox = nullptr;
    QLabel *m_difference = nullptr;
    QVBoxLayout *m_storedColumn = nullptr;
    QWidget *m_storedSpinner = nullptr;
};
