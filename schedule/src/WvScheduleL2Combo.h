// A mode combo filled the way the schedule lists a work's modes.
#pragma once

class WvComboBoxEx;

// The work's mode names (the default one marked " (default)"), each entry
// holding its mode, which is its position.
void FillModeCombo(WvComboBoxEx* combo, int work);
