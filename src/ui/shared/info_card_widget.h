/*
 * Fixes the kind to Info, leaving the icon, surface and message handling to NoticeCard.
 */
#pragma once

#include "ui/shared/notice_card.h"

class InfoCardWidget final : public NoticeCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InfoCardWidget)

public:
    explicit InfoCardWidget(const QString &message, QWidget *parent = nullptr)
        : NoticeCard(Kind::Info, message, parent)
    {
    }
};
