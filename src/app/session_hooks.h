#pragma once

// What the application does around a sign-in on behalf of areas the sign-in does not know:
// a new session starts with an empty product catalogue and warms it in the background; a
// refused sign-in drops it again.

void installSessionHooks();
