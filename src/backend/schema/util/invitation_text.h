#pragma once

#include <QJsonObject>
#include <QString>

// One invitation as fn_invited_user_information answers it, in words: "<inviter's name and
// surname> te invitó a usar Velmora como <role> en la sucursal <branch> de la empresa <company>".
// The registration page and the list of invitations an existing account received say it alike.
QString invitationText(const QJsonObject &row);
