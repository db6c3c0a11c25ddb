#pragma once

#include "backend/api_requests/api_call_response.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

class CvSession;
class MetricsStruct;

// The home page's model: the period whose sales metrics the page shows, the custom range with its
// search, the metrics request, and the access-token refresh of the page's arrival. The metrics
// themselves live in the application state (the current company's `metrics`), from which the
// page draws its cards and panels.
//
// Periods can change faster than the backend answers; the answer of the newest request is the
// one kept, and an older one arriving later is dropped without a word, error or not. An answer
// for a branch that is no longer the current one is dropped too, error or not: the branch may
// have been deleted meanwhile.
//
// The figures follow the selection: once the model has asked for figures, each time the
// application state settles on a complete selection (company, branch and user role) of a branch
// other than the one last asked for, or anew after the selection was cleared, it asks for the
// current period's figures again, as an arrival does. A branch deleted or a company reset while
// the page lives below another thus leaves it with the figures of the branch chosen after.
class HomeModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeModel)

public:
    struct Period {
        QString value; // what is stored and sent
        QString label; // what the drop-down shows
    };
    // The eighteen periods, in the drop-down's order.
    static const QList<Period> &periods();
    static const QString customPeriod;
    // Both dates of a request for a period that is not a custom range: the backend ignores them.
    static const QString placeholderDate;

    enum class RangeSide { start, end };

    // The period starts as the one this device chose last (none yet: the empty value).
    explicit HomeModel(CvSession &session, QObject *parent = nullptr);
    ~HomeModel() override;

    QString periodValue() const { return m_periodValue; }
    // The drop-down's value; a change of it is a choice of period.
    FormFieldController<std::optional<QString>> &periodValueController() { return m_periodValueController; }
    bool showsCustomRange() const { return m_periodValue == customPeriod; }

    // The range as its fields show it; none shows "Ingrese una fecha".
    const std::optional<QDateTime> &rangeStart() const { return m_rangeStart; }
    const std::optional<QDateTime> &rangeEnd() const { return m_rangeEnd; }
    // The last moments picked; they outlive a preset choice, which only clears the range shown.
    const std::optional<QDateTime> &pickedStart() const { return m_pickedStart; }
    const std::optional<QDateTime> &pickedEnd() const { return m_pickedEnd; }
    // "Buscar" works once both ends of the range are shown.
    bool canSearch() const { return m_rangeStart && m_rangeEnd; }
    // Whether the custom period still waits for its range to be searched: "custom" is chosen
    // and no figures of a searched range have come since (the figures held are none, or the
    // empty ones asked for without a range).
    bool waitsForRange() const { return m_periodValue == customPeriod && !m_rangeShown; }
    // Where a side's pickers open: the last pick, or now.
    QDateTime pickerStart(RangeSide side) const;
    // What the pickers of one side gave (none for a picker dismissed, or not opened): with a day
    // and a time, that local moment (at second 0) becomes the side's pick. In every case the field
    // then shows the side's pick, so a cancelled pick shows the previous one again.
    void applyPick(RangeSide side, std::optional<QDate> day, std::optional<QTime> time);

    // The arrival's token refresh: only when an expiration is stored and it has come. A renewal
    // is stored and announced ("JWT Actualizado"), and the sequence goes on once that alert is
    // closed; a refusal, no answer, or an answer that lacks a token or the user, goes to the
    // common error check and the old tokens stay.
    QCoro::Task<> refreshTokenIfExpired();

    // Whether the current role may read the metrics, as the cached permissions say; a role whose
    // permissions are not cached is taken to, and the backend decides.
    bool roleReadsMetrics() const;

    // Loads the current period's metrics into the application state, which then tells its views.
    // A role that may not read them asks nothing and holds none: the backend would refuse it on
    // every arrival.
    QCoro::Task<> updateMetricsHome();
    // A choice of period: kept for this device; a preset loads its metrics, "custom" clears the
    // figures and waits for a range to be searched.
    QCoro::Task<> choosePeriod(QString value);
    // "Buscar": the metrics of the picked range, sent in UTC.
    QCoro::Task<> search();

signals:
    // The page draws itself again.
    void changed();
    // "custom" was chosen: the period row brings the range fields into view.
    void customRangeOpened();

private:
    enum class Answer { preset, search };
    QCoro::Task<> requestMetrics(QString period, QString startDate, QString endDate, Answer kind);
    // The current branch when company, branch and user role are all chosen; empty otherwise.
    QString selectedBranch() const;
    // On each change notification of the application state: asks again when the selection has
    // settled on a branch other than the one last seen.
    void followSelection();

    CvSession &m_session;
    QString m_periodValue;
    FormFieldController<std::optional<QString>> m_periodValueController;
    std::optional<QDateTime> m_rangeStart;
    std::optional<QDateTime> m_rangeEnd;
    std::optional<QDateTime> m_pickedStart;
    std::optional<QDateTime> m_pickedEnd;
    // Whether the figures held are those of a searched range.
    bool m_rangeShown = false;
    quint64 m_latestRequest = 0;
    // Whether figures were asked for yet (the arrival's or a period's): before that the
    // selection is followed by nobody, the arrival asks in its turn.
    bool m_asked = false;
    // The branch of the complete selection last asked for or seen; empty while none is complete.
    QString m_followedBranch;
};

// The metrics of a metrics answer's body: its first element when that is a record of the
// metrics' form, none otherwise (an empty list among them).
std::optional<MetricsStruct> metricsOfAnswer(const QJsonValue &body);
