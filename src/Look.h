#pragma once

// The classic look for the whole application: Qt's "Windows" style with 3-D
// push buttons and plain frames, and navy selections.
void ApplyClassicLook();
