#pragma once

// Developer mode ("developerExceptions" = "1" in startup.ini): windows skip their questions on
// close and the like. The start-up settings hand the flag down once when they are read, so
// that every floor can ask it without reaching the application's own settings.
bool developerMode();
void setDeveloperMode(bool on);
