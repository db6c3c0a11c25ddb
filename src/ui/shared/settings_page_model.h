#pragma once

#include "kit/model/corvane_model.h"

// What the cards of the settings page know of the page's model: its arrival. The page's own model
// (SettingsModel) derives from it; the cards of other areas (branch setup, users) see only this.
class SettingsPageModel : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsPageModel)

public:
    explicit SettingsPageModel(QObject *parent = nullptr);
    ~SettingsPageModel() override;

    // The page's arrival: from its first showing until the synchronisation of its arrival has
    // ended, unless the user acts on the page before (opens a dialog of the lists the cards read
    // from the backend, or a deletion of the danger zone). The page redraws several times in that
    // while, within moments of building its cards, and the cards do not ask the backend again
    // then for a list they have asked for the same company: only the newest answer would show.
    bool arriving() const { return m_arriving; }
    void beginArrival() { m_arriving = true; }
    void endArrival() { m_arriving = false; }

private:
    bool m_arriving = false;
};
