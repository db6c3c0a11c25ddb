#pragma once

// The whole call catalogue: every backend, task-tracker and notification-service request.
#include "api_calls/authentication_group.h"
#include "api_calls/branch_settings_group.h"
#include "api_calls/cache_manager_group.h"
#include "api_calls/cash_registers_group.h"
#include "api_calls/click_up_group.h"
#include "api_calls/company_settings_group.h"
#include "api_calls/invoices_group.h"
#include "api_calls/metrics_group.h"
#include "api_calls/one_signal_group.h"
#include "api_calls/orders_group.h"
#include "api_calls/user_and_clients_group.h"
#include "backend/api_requests/api_calls/menu_management_group.h"
