#pragma once

#include <QString>
#include <QStringList>

class CvSession;

// What the backend answers the signed-in person about the people of the current company, worked
// out from what the application already holds (the selection, the cached roles, permissions,
// branches and the person's own user roles), so that a screen tells a value the backend withholds
// from one that is missing, and a list it does not answer from an empty one.
//
// A colleague's identity number, phone, birth date and last connection are answered to the
// person herself, to the owners of the company (whichever role they act with), and to a request
// whose acting role may manage people (the owner's role, or one that may invite users, give
// roles or remove them) in a branch where the colleague holds a role. A role the person holds
// elsewhere opens nothing. The pending invitations follow the same rule: the owners read the
// company's, a role that manages people reads its branch's, and anybody else none.
namespace peopleRules {

// Whether the signed-in person holds the owner's role in a branch of the current company.
bool ownsCurrentCompany(const CvSession &session);
// The branch where the acting role manages people; empty when it does not.
QString actingPeopleBranch(const CvSession &session);
// Whether the backend answers the private columns of `userId`, who holds roles in `branchIds`.
bool privateProfileAnswered(const CvSession &session, const QString &userId, const QStringList &branchIds);
// Whether the backend answers any pending invitation of the current company.
bool invitationsAnswered(const CvSession &session);

} // namespace peopleRules
