#pragma once
#include "backend/calls.h"
