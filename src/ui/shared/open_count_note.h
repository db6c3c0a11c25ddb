#pragma once

#include <QLabel>
#include <QPointer>

class OpenCountModel;

// The notice of a form whose chosen register has no open cash count ("Esta caja no tiene un
// arqueo abierto…", for what the form records), shown only while that is known, so that money is
// not stored outside every count without a word. It follows the form's OpenCountModel.
class OpenCountNote final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenCountNote)

public:
    OpenCountNote(OpenCountModel *model, const QString &recorded, QWidget *parent);
    ~OpenCountNote() override;

private:
    void follow();

    QPointer<OpenCountModel> m_model;
};
