/*
 * Fixes the kind of a NoticeCard to Warning; the caller supplies only message and parent.
 */
#pragma once

#include "ui/shared/notice_card.h"

class WarningCardWidget final : public NoticeCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WarningCardWidget)

public:
    explicit WarningCardWidget(const QString &message, QWidget *parent = nullptr)
        : NoticeCard(Kind::Warning, message, parent)
    {
    }
};
