#pragma once

#include "test_backend.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class OwnerConnection;
class SalesCompany;

// An account that writes in a lane's branch: its token and its owner's role there (none for a
// person the lane invites).
struct LaneAccount {
    QByteArray bearer;
    QString userId;
    QString userRoleId;
    QString email;
};

// A company of a pair run's own, registered through the gateway as a new owner does, with the
// branch made with the sample data (a hall with four tables and its register, the counter, simple
// sales, a small menu) and what the writers need beside: a terrace without tables, open counts in the hall's
// and the simple sales' registers, a CUIT for invoices, a welcome bonus and a cashback, payment methods, a
// register, a shift and a role of its own to rename, clients who bought in the company's first
// branch (so that deleting the branch's sales leaves them), and accounts of further owners, one for
// each side of a run. Runs in different lanes write different rows.
class PairLane final
{
public:
    explicit PairLane(const QString &prefix);
    ~PairLane();
    PairLane(const PairLane &) = delete;
    PairLane &operator=(const PairLane &) = delete;

    QString error() const { return m_error; }
    // Owners of the branch, added as the company's owner adds them in the database, up to `count`
    // in all; false, with error() set, when one could not be made.
    bool ensureAccounts(int count);
    const LaneAccount &account(int i) const { return m_accounts.at(std::size_t(i)); }
    velmora::test::HeaderPairs acting(int account) const;
    // People with a profile who work elsewhere, for the invitations: `perSide` for each of a
    // run's two sides and one shared by the lane; false, with error() set, when one could not be
    // made.
    bool ensureInvitees(int perSide);
    const LaneAccount &invitee(int side, int index) const
    {
        return m_invitees.at(std::size_t((side % 2) * m_inviteesPerSide + index));
    }
    // One more such person, whom every writer of the lane that accepts several invitations at once
    // invites.
    const LaneAccount &sharedInvitee() const { return m_invitees.back(); }
    // The accounts and invited people of the lane before, made owners of this lane's branch (the
    // lane made anew after its company was reset); false, with error() set, when that failed.
    bool adoptPeople(const PairLane &before);

    const SalesCompany &company() const { return *m_company; }
    qint64 branchNumber() const;

    QString hallSector;
    QStringList tables;    // the hall's, by number
    QString terraceSector; // a second sector of the branch, without tables
    QString firstRegister; // a register of the company's first branch, which the lane's roles are not in
    QStringList ownMethods;
    QStringList clients;
    QString extraRegister;
    QString shift;
    QString ownRole;
    QString waiterRole;
    QString ownerUserId; // the registered owner's account, which is given and taken the waiter role
    QString category;
    QString taxNumber;

    // What the writers of a run left that breaks a rule the stand-in states (a table with two
    // running orders, kept figures that differ from the rows), one line each; then puts back what
    // a run changes (the cash flag of the method the sales use), deletes the branch's sales and
    // the branches the run made, so that every run starts alike, whatever ran before it in the
    // lane.
    QStringList afterRun(OwnerConnection &db) const;

private:
    QString ownerRoleOf(const QString &userId) const;

    std::unique_ptr<SalesCompany> m_company;
    std::vector<LaneAccount> m_accounts;
    std::vector<LaneAccount> m_invitees;
    int m_inviteesPerSide = 0;
    QString m_error;
};
