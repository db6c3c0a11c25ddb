#pragma once

#include "backend/schema/structs/branches_struct.h"
#include "kit/model/corvane_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class CvSession;

// The branches card's list, read live from the backend (the company's branches by number)
// rather than from the cache. The card asks for it every time it is drawn; while a read is on its
// way, further asks make one more read after it, and only the answer of the latest read is
// shown. A read that fails, or whose answer is not a list, keeps the list as it was (an empty one
// before any answer) and shows no error.
class BranchesCardModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BranchesCardModel)

public:
    explicit BranchesCardModel(CvSession &session, QObject *parent = nullptr);
    ~BranchesCardModel() override;

    void reload();
    // The same, unless the latest ask was for the current company (answered or on its way).
    void reloadUnlessAsked();

    // Whether a read has ended since the card was built.
    bool loaded() const { return m_loaded; }
    const QList<BranchesStruct> &branches() const { return m_branches; }

signals:
    void changed();

private:
    QCoro::Task<> read();

    CvSession &m_session;
    QList<BranchesStruct> m_branches;
    // The company of the latest ask, none before the first.
    std::optional<QString> m_askedFor;
    bool m_loaded = false;
    bool m_reading = false;
    bool m_again = false;
};
