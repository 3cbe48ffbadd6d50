#pragma once

// Puts the case forms of a lead in place: the lead overview's unlisted card and recovery
// section, and the dialogs the status gate opens. Called once when the application starts.

namespace lead_cases {
void install();
} // namespace lead_cases
