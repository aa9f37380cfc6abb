/*
 * Holds the one process-wide settings object, built on first use.
 */
#include "app/GlobalConfig.h"

GlobalConfig &globalConfig()
{
    static GlobalConfig config;
    return config;
}
