#pragma once
// The record that was here is gone; RECORD_RELATIONS still names it.
