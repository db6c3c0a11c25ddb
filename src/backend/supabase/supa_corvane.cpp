/*
 * Copies the environment's address and key into one process-wide holder; until initialize has run,
 * client() gives empty strings and initialized false.
 */
#include "backend/supabase/supa_corvane.h"

#include "environment_values.h"

QCoro::Task<> SupaCorvane::initialize()
{
    const auto &values = CvDevEnvironmentValues::instance();
    instance().m_client = {values.supabaseBaseURL(), values.supabaseApiKey(), true};
    co_return;
}

SupaCorvane &SupaCorvane::instance()
{
    static SupaCorvane holder;
    return holder;
}

const SupaCorvane::Client &SupaCorvane::client()
{
    return instance().m_client;
}
