/*
 * Holds the one GlobalConfig, built on the first globalConfig() call.
 */
#include "common/GlobalConfig.h"

GlobalConfig &globalConfig()
{
    static GlobalConfig config;
    return config;
}
