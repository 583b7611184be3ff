#pragma once

// The classic look for the whole application: Qt's "Windows" style with 3-D
// push buttons and plain frames, and navy selections.
void ApplyClassicLook();

// The toolkit's own texts (the edit boxes' context menus, the standard buttons,
// the scroll bars' menus) in Russian, whatever the system's language: the
// program speaks Russian throughout. The catalogue is compiled in.
void InstallToolkitTranslation();
