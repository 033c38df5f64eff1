// Brings a form back for the user: a hidden one shown again where it stood, a minimised one
// restored; either way raised and activated.
#pragma once

namespace platform {

class Form;

// Example: after panel->close() (which only hides it), showAgain(*panel) shows it with its frame
// at the place it had and its controls as they were, and makes it the active window.
void showAgain(Form &form);

} // namespace platform
