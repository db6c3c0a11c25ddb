#pragma once

#include "backend/schema/structs/clients_struct.h"

#include <QFrame>

class QLabel;

// One client found by the client search: name and surname, identity number and e-mail ("N/A"
// for each one missing). The row lights up under the pointer; a press picks the client, as Enter
// or Space do on the row the keyboard is on.
class SearchClientItemWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchClientItemWidget)

public:
    explicit SearchClientItemWidget(ClientsStruct client, QWidget *parent = nullptr);
    ~SearchClientItemWidget() override;

    const ClientsStruct &client() const { return m_client; }
    // Shows another state of the row's client (or another client) in place.
    void setClient(const ClientsStruct &client);
    bool isHovered() const { return m_hovered; }
    // Name, surname, identity number and e-mail as shown.
    QStringList shownTexts() const;

signals:
    void picked(const ClientsStruct &client);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ClientsStruct m_client;
    bool m_hovered = false;
    QLabel *m_name;
    QLabel *m_surname;
    QLabel *m_document;
    QLabel *m_email;
};
