#pragma once

#include "menu/model/menu_fixture.h"
#include "support/signed_in_session.h"

#include <QTest>
#include <QWidget>

#include <functional>

// The users' dialogs on a scripted backend: the menu screens' signed-in session (user role ur1
// in branch b1 of company c1) with the company's roles in the cache, and answers given per
// target ("vw_user_roles_by_branch", "rpc/fn_invitation_user_lookup", …) before the menu
// backend's own (lists by table, 2xx writes unless refused, the cache synchronisation).
namespace users_test {

using velmora::test::RecordedRequest;
using velmora::test::ScriptedReply;

inline const QString kOwnerRole = QStringLiteral("r-owner");
inline const QString kWaiterRole = QStringLiteral("r-waiter");
inline const QString kCashierRole = QStringLiteral("r-cashier");

inline ScriptedReply reply(int status, const QByteArray &body)
{
    ScriptedReply answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

inline ScriptedReply rows(const QJsonArray &list)
{
    return reply(200, menu_test::json(list));
}

class UsersFixture
{
public:
    using Route = std::function<ScriptedReply(const RecordedRequest &)>;

    UsersFixture()
    {
        menu.backend.server.setHandler([this](const RecordedRequest &request) {
            const QString target = menu_test::MenuBackend::targetOf(request);
            if (routes.contains(target))
                return routes.value(target)(request);
            return menu.backend.answer(request);
        });
        // The company's roles, and one of another company that must never be offered.
        menu.session.appState().updateCacheManagerStruct([](CacheManagerStruct &cache) {
            cache.setRoles(QList<RolesStruct>{RolesStruct({.roleId = QStringLiteral("r1"),
                                                           .companyId = QStringLiteral("c1"),
                                                           .roleName = QStringLiteral("Encargado")}),
                                              RolesStruct({.roleId = kOwnerRole,
                                                           .companyId = QStringLiteral("c1"),
                                                           .roleName = QStringLiteral("Dueño"),
                                                           .isOwner = true}),
                                              RolesStruct({.roleId = kWaiterRole,
                                                           .companyId = QStringLiteral("c1"),
                                                           .roleName = QStringLiteral("Mozo")}),
                                              RolesStruct({.roleId = QStringLiteral("r-elsewhere"),
                                                           .companyId = QStringLiteral("c2"),
                                                           .roleName = QStringLiteral("Ajeno")}),
                                              RolesStruct({.roleId = kCashierRole,
                                                           .companyId = QStringLiteral("c1"),
                                                           .roleName = QStringLiteral("Cajero")})});
        });
    }
    // Reads a dialog started before it closed (the branches read again on a state change, say)
    // come back before the session goes, so that nothing resumes on a session that is gone.
    ~UsersFixture()
    {
        const velmora::test::LoopbackServer &server = menu.backend.server;
        for (int round = 0; round < 40; ++round) {
            const qsizetype seen = server.requests().size();
            QTest::qWait(25);
            bool answered = true;
            for (const RecordedRequest &request : server.requests())
                answered = answered && request.answeredStatus != 0;
            if (answered && server.requests().size() == seen)
                break;
        }
    }
    UsersFixture(const UsersFixture &) = delete;
    UsersFixture &operator=(const UsersFixture &) = delete;

    // The requests to a REST target (the path after "/rest/v1/"), in the order received.
    QList<RecordedRequest> requestsTo(const QString &target) const
    {
        return velmora::test::requestsTo(menu.backend.server, "/rest/v1/" + target.toUtf8());
    }

    menu_test::MenuFixture menu;
    CvSession &session = menu.session;
    velmora::test::RecordingPrompts &prompts = menu.prompts;
    QHash<QString, Route> routes;
};

// A window for a dialog to open over.
struct TestWindow : QWidget {
    TestWindow()
    {
        resize(1300, 900);
        show();
    }
};

inline void press(QWidget *widget)
{
    QVERIFY(widget);
    QVERIFY(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace users_test
