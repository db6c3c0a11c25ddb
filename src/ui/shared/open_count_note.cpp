/*
 * Sets the notice's text once and afterwards only shows or hides it as the model's state changes.
 */
#include "ui/shared/open_count_note.h"

#include "kit/theme/app_style.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "ui/shared/open_count_model.h"

OpenCountNote::OpenCountNote(OpenCountModel *model, const QString &recorded, QWidget *parent)
    : QLabel(OpenCountModel::noOpenCountNotice(recorded), parent), m_model(model)
{
    setObjectName(QStringLiteral("noOpenCountNote"));
    appStyle::setText(this, appStyle::Text::bodyMedium, appStyle::Tone::warning);
    setWordWrap(true);
    connect(model, &OpenCountModel::changed, this, &OpenCountNote::follow);
    // The signal tells only of later changes, so the present state is applied here.
    follow();
}

OpenCountNote::~OpenCountNote() = default;

void OpenCountNote::follow()
{
    // The pointer turns null if the model is destroyed first, and the note then hides.
    showIf(this, m_model && m_model->state() == OpenCountModel::State::none);
}
