#pragma once

#include "backend/schema/util/record_fields.h"

#define VELMORA_APP_VALUES_STRUCT_FIELDS(F)                                                                  \
    F(Text, databaseMessage, DatabaseMessage, "databaseMessage")                                             \
    F(Int, uiIndex, UiIndex, "ui_index")                                                                     \
    F(BoolTrue, additionHelp, AdditionHelp, "additionHelp")                                                  \
    F(BoolTrue, isFirstTimeOpeningApp, IsFirstTimeOpeningApp, "is_first_time_opening_app")

// Application values that are not preferences. Persisted, never read from the backend; the two
// help flags read true until they are set.
class AppValuesStruct final : public BaseStruct
{
    VELMORA_RECORD(AppValuesStruct, VELMORA_APP_VALUES_STRUCT_FIELDS)
    VELMORA_RECORD_FROM_SERIALIZABLE_MAP(AppValuesStruct)
};
