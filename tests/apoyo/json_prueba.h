#pragma once

// Json como columna de las tablas de datos de Qt Test (QFETCH, QTest::newRow).

#include "marco/json/json.h"

#include <QMetaType>

Q_DECLARE_METATYPE(nuvra::Json)
