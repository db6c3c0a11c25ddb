#pragma once

#include <QLoggingCategory>

// Every logging category, one per module, declared here so that their names are found in one
// place. A module's messages are turned up or down without a rebuild through QT_LOGGING_RULES
// ("velmora.orders.debug=true"). An answer part that does not read as its record is dropped
// with a warning under the category of the module that read it.
Q_DECLARE_LOGGING_CATEGORY(lcApi)       // velmora.api: the call path and the file store
Q_DECLARE_LOGGING_CATEGORY(lcSettings)  // velmora.settings: the settings file and its secrets
Q_DECLARE_LOGGING_CATEGORY(lcRecords)   // velmora.records: records read from answers and stores
Q_DECLARE_LOGGING_CATEGORY(lcState)     // velmora.state: the stores, the sign-in and application state
Q_DECLARE_LOGGING_CATEGORY(lcSession)   // velmora.session: the session, its requests and common actions
Q_DECLARE_LOGGING_CATEGORY(lcRouter)    // velmora.router: routes and redirects
Q_DECLARE_LOGGING_CATEGORY(lcWebEngine) // velmora.webengine: the embedded browser
Q_DECLARE_LOGGING_CATEGORY(lcUi)        // velmora.ui: the runtime's controls, the shell and shared views
Q_DECLARE_LOGGING_CATEGORY(lcMenu)      // velmora.menu: the menu catalogue and record dialogs
Q_DECLARE_LOGGING_CATEGORY(lcOrders)    // velmora.orders: the order screens and the orders page
Q_DECLARE_LOGGING_CATEGORY(lcPages)     // velmora.pages: the other pages
Q_DECLARE_LOGGING_CATEGORY(lcInvoices)  // velmora.invoices: the electronic invoice
Q_DECLARE_LOGGING_CATEGORY(lcTickets)   // velmora.tickets: ticket printing
