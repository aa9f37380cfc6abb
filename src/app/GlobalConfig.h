#pragma once

// The global preferences the program holds in memory under their key names, read at start-up
// and after the preferences are saved.
struct GlobalConfig {
    bool showSplashOnStartUp = true;    // Pref "showSplashOnStartUp": the About window at start-up
};

GlobalConfig &globalConfig();
