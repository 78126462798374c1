#pragma once

// Se incluye antes que nada en cada fuente de prueba (-include, tests/CMakeLists.txt). Los
// QTRY_* sin plazo propio de QtTest esperan 5 s, sin contar la lentitud de la máquina: aquí
// esperan lo mismo que hastaQue() (30 s por lentitudPruebas()). Igual que las demás esperas,
// terminan en cuanto se cumple lo que esperan, así que el plazo solo cuenta cuando algo falla.
// Los QTRY_*_WITH_TIMEOUT conservan el plazo que se les da.

#include <QtTest/qtestcase.h>

namespace nuvra::pruebas {
int plazoQtryMs();
} // namespace nuvra::pruebas

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::nuvra::pruebas::plazoQtryMs())
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)                                                                  \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, ::nuvra::pruebas::plazoQtryMs())
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, ::nuvra::pruebas::plazoQtryMs())
#undef QTRY_COMPARE_EQ
#define QTRY_COMPARE_EQ(left, right) QTRY_COMPARE_EQ_WITH_TIMEOUT(left, right, ::nuvra::pruebas::plazoQtryMs())
#undef QTRY_COMPARE_NE
#define QTRY_COMPARE_NE(left, right) QTRY_COMPARE_NE_WITH_TIMEOUT(left, right, ::nuvra::pruebas::plazoQtryMs())
#undef QTRY_COMPARE_LT
#define QTRY_COMPARE_LT(left, right) QTRY_COMPARE_LT_WITH_TIMEOUT(left, right, ::nuvra::pruebas::plazoQtryMs())
#undef QTRY_COMPARE_LE
#define QTRY_COMPARE_LE(left, right) QTRY_COMPARE_LE_WITH_TIMEOUT(left, right, ::nuvra::pruebas::plazoQtryMs())
#undef QTRY_COMPARE_GT
#define QTRY_COMPARE_GT(left, right) QTRY_COMPARE_GT_WITH_TIMEOUT(left, right, ::nuvra::pruebas::plazoQtryMs())
#undef QTRY_COMPARE_GE
#define QTRY_COMPARE_GE(left, right) QTRY_COMPARE_GE_WITH_TIMEOUT(left, right, ::nuvra::pruebas::plazoQtryMs())
