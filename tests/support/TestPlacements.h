#pragma once

#include "schema/dbDesObject.h"

#include <QString>

#include <memory>
#include <vector>

class dbColumn;

// Record-form placements made in code for the fields of a test model: each carries a formula,
// is registered in allDesObjectsByID and bound to its field as its designObject. The
// destructor takes them out of the cache again.
class TestPlacements
{
public:
    TestPlacements() = default;
    ~TestPlacements();
    TestPlacements(const TestPlacements &) = delete;
    TestPlacements &operator=(const TestPlacements &) = delete;

    // The field's placement (identifier 100000 + the field's), made on first use, with the
    // formula set.
    dbDesObject *bind(dbColumn *field, const QString &formula);

private:
    std::vector<std::unique_ptr<dbDesObject>> m_placements;
};
