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

    // The page's arrival: while the synchronisation of its arrival runs, until it has ended or
    // the user acts on the page (presses it, or types on it: a dialog opened from a card, or a
    // deletion of the danger zone, may write what a card reads from the backend). The page
    // redraws several times in that while, within moments of building its cards, and the cards do
    // not ask the backend again then for a list they have asked for the same company: only the
    // newest answer would show. The page alone says when it arrives (SettingsWidget).
    bool arriving() const { return m_arriving; }
    void setArriving(bool arriving) { m_arriving = arriving; }

private:
    bool m_arriving = false;
};
