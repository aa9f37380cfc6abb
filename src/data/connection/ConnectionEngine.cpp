#include "data/connection/ConnectionEngine.h"

#include "data/connection/PostgresEngine.h"
#include "data/connection/SqliteEngine.h"

const ConnectionEngine *ConnectionEngine::forProvider(int provider)
{
    static const SqliteEngine sqlite;
    static const PostgresEngine postgres;
    switch (provider) {
    case 1:
        return &sqlite;
    case 2:
        return &postgres;
    default:
        return nullptr;
    }
}
