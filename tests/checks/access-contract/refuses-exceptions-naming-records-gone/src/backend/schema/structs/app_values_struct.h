#pragma once
// The record that was here is gone; NOT_ROWS still names it.
