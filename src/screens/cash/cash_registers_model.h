#pragma once

#include "backend/schema/structs/cash_registers_struct.h"
#include "backend/schema/structs/sectors_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class CvSession;
class PagedListModel;
class UserPreferencesStruct;

// The cash registers page: three tabs ("Ventas", "Movimientos", "Arqueos") with their lists, the
// filters of the sales and cash count lists, and the add button, which opens a movement or a
// new cash count depending on the tab. The tab is a user preference, written when it is tapped
// and read when the page opens.
//
// Filters are ready-made query fragments appended to the list's request. Any change of a filter's
// value, a reset included, starts its list again from the first page; the list drops the answers
// of every earlier request, so rows of a previous filter never show.
class CashRegistersModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CashRegistersModel)

public:
    enum Tab { sales = 0, movements = 1, counts = 2 };
    enum class Filter { sectors, canceled, invoice, registers, status, difference };
    using Options = QList<QPair<QString, QString>>; // label, fragment

    explicit CashRegistersModel(CvSession &session, QObject *parent = nullptr);
    ~CashRegistersModel() override;

    // The tab a page opens with: the stored one, "Ventas" when none, "Arqueos" for 2 or more.
    static int startingTab(const UserPreferencesStruct &preferences);
    int tabBarCurrentIndex() const { return m_tabIndex; }
    // A tap on a tab: moves to it and stores it.
    void tapTab(int index);
    // The add button shows on "Movimientos" and "Arqueos".
    bool showsAddButton() const { return m_tabIndex != sales; }

    // The current branch's cached sectors and cash registers, in the cache's order.
    QList<SectorsStruct> sectorOptions() const;
    QList<CashRegistersStruct> registerOptions() const;
    static Options canceledOptions();
    static Options invoiceOptions();
    static Options statusOptions();
    static Options differenceOptions();

    FormFieldController<QStringList> &sectorsController() { return m_sectors; }
    FormFieldController<std::optional<QString>> &canceledController() { return m_canceled; }
    FormFieldController<std::optional<QString>> &invoiceController() { return m_invoice; }
    FormFieldController<QStringList> &registersController() { return m_registers; }
    FormFieldController<std::optional<QString>> &statusController() { return m_status; }
    FormFieldController<std::optional<QString>> &differenceController() { return m_difference; }

    // "Diferencia:" is offered only while "Estado:" shows the closed counts.
    bool showsDifferenceFilter() const;
    // Whether a filter holds something other than its starting value (its clear button shows).
    bool isFilterSet(Filter filter) const;
    // A filter's clear button: back to its starting value, which restarts its list.
    void clearFilter(Filter filter);
    // "Limpiar filtros" of a tab: every filter of that tab back to its start; the list starts
    // again even when nothing was set. Completes when the list's first page is in.
    QCoro::Task<> clearFilters(Tab tab);

    // What the lists ask for, from the filters of this moment.
    QString salesSectorIds() const;
    QString salesStatusFragment() const;
    QString salesInvoiceFragment() const;
    QString countRegisterIds() const;
    QString countStatusFragment() const;
    QString countDifferenceFragment() const;

    PagedListModel *salesList() const { return m_salesList; }
    PagedListModel *movementsList() const { return m_movementsList; }
    PagedListModel *countsList() const { return m_countsList; }

    // Starts a list again from its first page; completes when that page is in (or a newer start
    // took over).
    QCoro::Task<> restart(Tab list);

    // The add button: on "Movimientos" a new movement (the movements and counts lists start again
    // once one was saved); on "Arqueos" a new cash count (the counts list starts again whenever
    // the dialog closes). Nothing on "Ventas".
    QCoro::Task<> add();

signals:
    void changed();

private:
    PagedListModel *list(Tab tab) const;
    void filterChanged(Tab list);
    void statusChanged();

    CvSession &m_session;
    int m_tabIndex;
    FormFieldController<QStringList> m_sectors;
    FormFieldController<std::optional<QString>> m_canceled;
    FormFieldController<std::optional<QString>> m_invoice;
    FormFieldController<QStringList> m_registers;
    FormFieldController<std::optional<QString>> m_status;
    FormFieldController<std::optional<QString>> m_difference;
    PagedListModel *m_salesList;
    PagedListModel *m_movementsList;
    PagedListModel *m_countsList;
    quint64 m_restarts = 0; // starts of any list, so that "Limpiar filtros" knows whether one ran
};
