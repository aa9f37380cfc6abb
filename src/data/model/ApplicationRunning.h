#pragma once

// The process-wide running flag: true from program start until shutdown begins. The model's
// loaders do nothing once it is off, so a shutdown never reloads what it is tearing down.
bool applicationRunning();
void setApplicationRunning(bool running);
