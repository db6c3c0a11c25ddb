// The session a free function takes by reference may go while it waits.
#include "session/cv_session.h"

#include <QCoroTask>

Request signOutRequest();

QCoro::Task<> signOutEverywhere(CvSession &session)
{
    co_await session.api().send(signOutRequest());
    session.auth().forget();
}
